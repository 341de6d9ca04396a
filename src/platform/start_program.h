#pragma once

#include <wx/string.h>

#include "platform/error.h"

// Starts the program file `path` without waiting for it: the path is the
// whole argument vector, no shell sees it, so spaces, quotes and any other
// characters in it are taken literally. It runs in `folder` when one is
// given, else in this process's working folder. No error once the system
// has started it; otherwise the system's reason (a missing file, no
// permission to run it, not a program, a folder that cannot be entered).
Error StartProgram(const wxString& path, const wxString& folder = wxString());
