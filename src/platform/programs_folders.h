#pragma once

#include <wx/string.h>

#include "platform/error.h"

// The menu folders that hold program shortcuts, for this user and for all
// users, without a trailing separator.
struct ProgramsFolders {
    wxString user;
    wxString allUsers;
};

// Why either folder cannot be determined, the system's own code where it
// gave one (on Windows: a Shell Folders key that cannot be opened, or a value
// that is missing); `folders` is then unspecified.
Error FindProgramsFolders(ProgramsFolders& folders);
