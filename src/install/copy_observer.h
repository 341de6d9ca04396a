#pragma once

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/error.h"

// What the installation could not do: one entry per file that was not
// copied, or per folder or menu entry that could not be made, and why.
struct CopyFailure {
    wxString path;
    Error error;
};
using CopyFailures = std::vector<CopyFailure>;

// How an installation ended. Only Installed leaves anything on the
// machine: the others put back what was there before.
enum class InstallOutcome {
    Installed,  // committed; files it could not copy are listed apart
    Cancelled,  // the person stopped it
    NoSpace,    // the target's volume filled up
    Failed,     // the names could not be given; the reason is listed
};

// The person's answer when a file of the medium cannot be read.
enum class ReadAnswer { TryAgain, Skip, Cancel };

// Watches a copy as it runs. The progress dialog is one observer, a test
// recorder another. Every call comes on the thread that called the engine:
// OnInstallBegin / OnInstallEnd around the whole installation; OnCopyBegin
// once with the number of files; OnCopyProgress with the number of files
// finished so far, 0 first, never less than before, the count last, and
// while the medium's order is found and while files are copied at least
// once per kProgressInterval so that the window system stays served; then
// OnCopyEnd. While files are copied each progress call is preceded by
// OnCopyBytes: the bytes copied so far (never less than before, counted
// as they are written), of all files, and the medium path of a file being
// copied. Meanwhile the engine also
// asks StopPending and StopRequested after each progress call, and calls OnReadFailure (one at a
// time, the copy held meanwhile) when a file of the medium cannot be read.
class CopyObserver {
  public:
    static constexpr std::chrono::milliseconds kProgressInterval{50};

    virtual ~CopyObserver() = default;
    virtual void OnInstallBegin() {}
    virtual void OnCopyBegin(int /*count*/) {}
    virtual void OnCopyProgress(int /*done*/) {}
    virtual void OnCopyBytes(std::uint64_t /*done*/, std::uint64_t /*total*/,
                             const wxString& /*current*/) {}
    virtual void OnCopyEnd() {}
    // True when the person has asked to stop and StopRequested is about to
    // ask them to confirm: the engine holds the copy meanwhile.
    virtual bool StopPending() { return false; }
    // True once the person asked to stop the installation (and confirmed).
    virtual bool StopRequested() { return false; }
    // The medium's file at `path` could not be read, for `error`.
    virtual ReadAnswer OnReadFailure(const wxString& /*path*/, const Error& /*error*/) {
        return ReadAnswer::Skip;
    }
    virtual void OnInstallEnd() {}
};
