#include "platform/start_as_person.h"

#include <windows.h>

#include "platform/start_program.h"
#include "windows/desktop_shell.h"
#include "windows/wide_paths.h"

namespace {
// The folder that holds `program`, without a trailing separator ("C:\" for
// a program at the root of a drive), as its shell link's working folder.
wxString FolderOf(const wxString& program) {
    const int slash = program.Find('\\', true);
    if (slash == wxNOT_FOUND) return wxString();
    if (slash > 0 && program[static_cast<size_t>(slash) - 1] == ':') {
        return program.Left(static_cast<size_t>(slash) + 1);
    }
    return program.Left(static_cast<size_t>(slash));
}
}  // namespace

bool CanStartAsPerson(const wxString& program) {
    const DWORD attributes = GetFileAttributesW(ExtendedPath(ToWide(program)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    return !RunsElevated() || DesktopShellReachable();
}

// Not elevated, the program gets this process's rights, which are the
// person's; elevated, only the shell can start it without them.
Error StartProgramAsPerson(const wxString& program) {
    const wxString folder = FolderOf(program);
    if (!RunsElevated()) return StartProgram(program, folder);
    const long result = StartThroughDesktopShell(ToWide(program), ToWide(folder));
    if (FAILED(result)) return Error::System(Error::Operation::Start, result);
    return Error();
}
