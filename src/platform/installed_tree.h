#pragma once

// An installed folder as its uninstaller sees it: every name below it is
// reached from the folder's own handle, one level at a time, never through
// a link and never across into another file system, so nothing outside the
// folder can be removed whatever the person put inside it. A file goes only
// when its content is still the listed one; a folder only when empty. A
// removal that fails is an Error of Operation::Place: a name taken away.

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/sha256.h"

// What an uninstaller needs to know before it removes anything.
struct InstalledTreeFacts {
    // The folder is a file system's own root: a disc, a stick or an image
    // mounted there, never a folder an installation made.
    bool fileSystemRoot = false;
    // Its volume cannot be written.
    bool readOnly = false;
    // The folder's own name, and its parent's path, without a separator at
    // the end.
    wxString name;
    wxString parent;
};

// What became of one listed file.
enum class ListedFileState {
    Removed,
    Missing,       // nothing by that name (removed earlier, or by the person)
    Changed,       // a regular file whose content is no longer the listed one
    NotAsListed,   // a link, a folder, a device, or a level of its path is one
    Unreadable,    // it could not be read to compare it (see the error)
    NotRemovable,  // it is as listed, but could not be removed (see the error)
};

// What is left in the folder once the removals are done.
struct LeftEntry {
    wxString path;  // relative to the folder, in the system's form
    Error error;    // a folder that could not be read or removed; none for a kept entry
};

class InstalledTree {
  public:
    // Opens the folder at `path`; a link there is not followed.
    static Error Open(const wxString& path, std::unique_ptr<InstalledTree>& tree);
    virtual ~InstalledTree() = default;

    virtual InstalledTreeFacts Facts() const = 0;

    // Removes the regular file at `path` (UTF-8, relative to the folder,
    // "/" between levels) when its content's digest is `digest`. Each level
    // is reached without following a link, on the folder's own file system.
    virtual ListedFileState RemoveIfListed(const std::string& path, const Sha256Digest& digest,
                                           Error& error) = 0;

    // Removes every folder below that is empty once the ones below it are
    // gone, deepest first, and tells every entry left: the files, links and
    // other entries kept (never followed), and the folders that could not
    // be read or removed. Folders that stay because they hold something
    // are not named themselves.
    virtual std::vector<LeftEntry> RemoveEmptyFolders() = 0;

    // Removes the folder itself when it is empty; true when it is gone.
    virtual bool RemoveWhenEmpty(Error& error) = 0;

    // True when the folder at `path` (links followed) is this folder.
    virtual bool IsThisFolder(const wxString& path) const = 0;
};
