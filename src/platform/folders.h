#pragma once

#include <wx/string.h>

// Creates the last level of `path` only (permission 0777 less the umask).
// False when it could not be made, an existing folder included; then says
// why in `reason` when given.
bool MakeFolder(const wxString& path, wxString* reason = nullptr);

// Creates `path` with every missing level. True when it exists afterwards;
// otherwise says why in `reason` when given.
bool MakeFolderTree(const wxString& path, wxString* reason = nullptr);

// True when `path` names a folder (through links).
bool FolderExists(const wxString& path);
