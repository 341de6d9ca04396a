/*
 * Starts a program without waiting, its path being the only argument; wxExecute returns 0 on
 * failure.
 */
#include <wx/utils.h>

#include "platform/posix_text_freedesktop.h"
#include "platform/start_program.h"

bool StartProgram(const wxString& path) {
    const std::string bytes = ToFileSystem(path);
    const char* const argv[] = {bytes.c_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) != 0;
}
