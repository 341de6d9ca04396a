#pragma once

#include <wx/string.h>

#include <memory>

#include "platform/error.h"

// Creates the last level of `path` only (permission 0777 less the umask).
// An existing folder is a failure too.
Error MakeFolder(const wxString& path);

// A folder made at the person's word before an installation, which an
// installation that ends with nothing installed takes back.
class MadeFolder {
  public:
    MadeFolder();
    ~MadeFolder();
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;

    // As MakeFolder, keeping the parent's times first.
    Error Make(const wxString& path);

    // Removes the folder while it is empty and gives its parent its times
    // back; nothing when Make did not make it.
    void TakeBack();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Creates `path` with every missing level. No error when it is a folder
// afterwards.
Error MakeFolderTree(const wxString& path);

// Removes the folder `path` when it is empty; a folder that is not is a
// failure with the system's code for it, and a link is never followed.
Error RemoveEmptyFolder(const wxString& path);

// True when `path` names a folder (through links).
bool FolderExists(const wxString& path);
