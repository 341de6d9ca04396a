#pragma once

#include <wx/string.h>

// Starts the program file `path` without waiting for it: the path is the
// whole argument vector, no shell sees it, so spaces, quotes and any other
// characters in it are taken literally. False when it could not be started.
bool StartProgram(const wxString& path);
