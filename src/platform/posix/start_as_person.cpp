#include "platform/start_as_person.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/start_program.h"
#include "posix/file_system_text.h"

namespace {
// The user this process acts for: the one who asked pkexec or sudo, else
// the one it runs as. Nothing when a variable is not a user's number, so
// that an unreadable claim never counts as this user.
std::optional<uid_t> Requester() {
    for (const char* name : {"PKEXEC_UID", "SUDO_UID"}) {
        const char* value = getenv(name);
        if (!value) continue;
        char* end = nullptr;
        errno = 0;
        const unsigned long number = strtoul(value, &end, 10);
        if (!*value || *end || errno || number != static_cast<uid_t>(number)) return std::nullopt;
        return static_cast<uid_t>(number);
    }
    return getuid();
}

wxString FolderOf(const wxString& program) {
    const int slash = program.Find('/', true);
    if (slash == wxNOT_FOUND) return wxString();
    return slash == 0 ? wxString("/") : program.Left(static_cast<size_t>(slash));
}
}  // namespace

bool CanStartAsPerson(const wxString& program) {
    if (geteuid() != getuid()) return false;
    const std::optional<uid_t> requester = Requester();
    if (!requester || *requester != getuid()) return false;
    const std::string path = ToFileSystem(program);
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

Error StartProgramAsPerson(const wxString& program) {
    return StartProgram(program, FolderOf(program));
}
