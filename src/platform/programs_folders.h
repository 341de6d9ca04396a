#pragma once

#include <wx/string.h>

// The menu folders that hold program shortcuts, for this user and for all
// users, without a trailing separator.
struct ProgramsFolders {
    wxString user;
    wxString allUsers;
};

// False when either folder cannot be determined (on Windows: a Shell
// Folders key that cannot be opened); `folders` is then unspecified.
bool FindProgramsFolders(ProgramsFolders& folders);
