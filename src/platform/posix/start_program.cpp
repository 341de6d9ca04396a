#include "platform/start_program.h"

#include <signal.h>
#include <spawn.h>

#include "posix/file_system_text.h"

extern char** environ;

Error StartProgram(const wxString& path) {
    const std::string bytes = ToFileSystem(path);
    char* const argv[] = {const_cast<char*>(bytes.c_str()), nullptr};
    // The program starts with every signal delivered, whatever the
    // toolkit's threads have blocked. posix_spawn returns the exec's own
    // failure (a missing file, no permission, not a program).
    posix_spawnattr_t attributes;
    if (const int error = posix_spawnattr_init(&attributes)) {
        return Error::System(Error::Operation::Start, error);
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, bytes.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error) return Error::System(Error::Operation::Start, error);
    return Error();
}
