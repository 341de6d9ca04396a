#pragma once

#include <wx/string.h>

#include <vector>

// What the installation could not do: one entry per file that was not
// copied, or per folder that could not be made.
struct CopyFailure {
    wxString path;
    wxString reason;
};
using CopyFailures = std::vector<CopyFailure>;

// Watches a copy as it runs. The progress dialog is one observer, a test
// recorder another. The engine calls OnCopyBegin once with the number of
// files, OnCopyFile with 0, 1, ..., count-1 before each file, then
// OnCopyEnd; and OnInstallBegin / OnInstallEnd around the whole installation.
class CopyObserver {
  public:
    virtual ~CopyObserver() = default;
    virtual void OnInstallBegin() {}
    virtual void OnCopyBegin(int /*count*/) {}
    virtual void OnCopyFile(int /*index*/) {}
    virtual void OnCopyEnd() {}
    virtual void OnInstallEnd() {}
};
