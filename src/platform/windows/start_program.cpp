#include "platform/start_program.h"

#include <wx/utils.h>

#include "windows/wide_paths.h"

// Wide, so that no character of the path passes through the ANSI code page.
bool StartProgram(const wxString& path) {
    const std::wstring wide = ToWide(path);
    const wchar_t* const argv[] = {wide.c_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) != 0;
}
