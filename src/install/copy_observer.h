#pragma once

#include <wx/string.h>

#include <chrono>
#include <vector>

#include "platform/error.h"

// What the installation could not do: one entry per file that was not
// copied, or per folder or menu entry that could not be made, and why.
struct CopyFailure {
    wxString path;
    Error error;
};
using CopyFailures = std::vector<CopyFailure>;

// Watches a copy as it runs. The progress dialog is one observer, a test
// recorder another. Every call comes on the thread that called the engine:
// OnInstallBegin / OnInstallEnd around the whole installation; OnCopyBegin
// once with the number of files; OnCopyProgress with the number of files
// finished so far, 0 first, never less than before, the count last, and
// while files are copied at least once per kProgressInterval so that the
// window system stays served; then OnCopyEnd.
class CopyObserver {
  public:
    static constexpr std::chrono::milliseconds kProgressInterval{50};

    virtual ~CopyObserver() = default;
    virtual void OnInstallBegin() {}
    virtual void OnCopyBegin(int /*count*/) {}
    virtual void OnCopyProgress(int /*done*/) {}
    virtual void OnCopyEnd() {}
    virtual void OnInstallEnd() {}
};
