#pragma once

#include <wx/string.h>

#include <vector>

#include "install/copy_observer.h"
#include "platform/installed_tree.h"

// How an uninstallation ended. Kept entries are the person's: files added
// or changed since the installation, and links, never followed; each is
// named by its path below the installed folder.
struct UninstallResult {
    std::vector<wxString> kept;
    // What could not be removed or looked at, with why: listed files,
    // folders, the user's own menu entries (full paths for those).
    CopyFailures failures;
    // The installed folder itself is gone.
    bool folderRemoved = false;
};

// Watches an uninstallation; a test recorder is one observer. Calls come on
// the thread that called the engine, in the order of the removals.
class UninstallObserver {
  public:
    virtual ~UninstallObserver() = default;
    // Once, with the number of listed files to look at.
    virtual void OnBegin(std::size_t /*listed*/) {}
    // After each listed file (its path below the folder, in the list's
    // form) was looked at, with what became of it.
    virtual void OnListedFile(const std::string& /*path*/, ListedFileState /*state*/) {}
    // After a menu entry that led into the folder was removed.
    virtual void OnShortcutRemoved(const wxString& /*path*/) {}
};
