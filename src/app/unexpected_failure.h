#pragma once

#include <wx/string.h>

// Ends the program on an exception nothing else handled, called while it
// is being handled: a box that says why, captioned `caption` (the
// program's name when empty), then the status the README gives for it.
[[noreturn]] void EndOnUnexpectedFailure(const wxString& caption, int status);
