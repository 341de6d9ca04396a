#pragma once

#include <wx/arrstr.h>

// The program's command-line arguments after its own name, as text that
// keeps every character of a file name whatever the locale.
wxArrayString ProgramArguments(int argc, char** argv);
