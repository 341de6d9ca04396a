#include "platform/start_program.h"

#include <signal.h>
#include <spawn.h>

#include "posix/file_system_text.h"

extern char** environ;

Error StartProgram(const wxString& path, const wxString& folder) {
    const std::string bytes = ToFileSystem(path);
    const std::string folderBytes = ToFileSystem(folder);
    char* const argv[] = {const_cast<char*>(bytes.c_str()), nullptr};
    // The program starts with every signal delivered, whatever the
    // toolkit's threads have blocked. posix_spawn returns the exec's own
    // failure (a missing file, no permission, not a program), and the
    // change of folder's.
    posix_spawnattr_t attributes;
    if (const int error = posix_spawnattr_init(&attributes)) {
        return Error::System(Error::Operation::Start, error);
    }
    posix_spawn_file_actions_t actions;
    if (const int error = posix_spawn_file_actions_init(&actions)) {
        posix_spawnattr_destroy(&attributes);
        return Error::System(Error::Operation::Start, error);
    }
    int error = 0;
    if (!folder.empty()) {
        error = posix_spawn_file_actions_addchdir_np(&actions, folderBytes.c_str());
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    if (!error) error = posix_spawn(&pid, bytes.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error) return Error::System(Error::Operation::Start, error);
    return Error();
}
