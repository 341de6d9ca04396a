#include "platform/start_program.h"

#include <wx/utils.h>

#include "posix/file_system_text.h"

bool StartProgram(const wxString& path) {
    const std::string bytes = ToFileSystem(path);
    const char* const argv[] = {bytes.c_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) != 0;
}
