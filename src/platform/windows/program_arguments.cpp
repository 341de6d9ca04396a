#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/program_arguments.h"

// The narrow argv holds the ANSI code page's idea of each argument; the
// wide command line keeps every character.
wxArrayString ProgramArguments(int, char**) {
    wxArrayString arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i) arguments.Add(wxString(wide[i]));
    LocalFree(wide);
    return arguments;
}
