#pragma once

#include <wx/string.h>

// Creates the last level of `path` only (permission 0777 less the umask).
// False when it could not be made, an existing folder included.
bool MakeFolder(const wxString& path);

// Creates `path` with every missing level. True when it exists afterwards.
bool MakeFolderTree(const wxString& path);
