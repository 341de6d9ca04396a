#pragma once

#include <wx/string.h>

#include "platform/error.h"

// Creates the last level of `path` only (permission 0777 less the umask).
// An existing folder is a failure too.
Error MakeFolder(const wxString& path);

// Creates `path` with every missing level. No error when it is a folder
// afterwards.
Error MakeFolderTree(const wxString& path);

// True when `path` names a folder (through links).
bool FolderExists(const wxString& path);
