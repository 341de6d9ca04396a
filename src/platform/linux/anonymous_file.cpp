// O_TMPFILE and /proc/self/fd: a file is written without a name and linked
// into place when complete, so that a killed copy leaves nothing behind.

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "posix/system_calls.h"

bool AnonymousFilesPossible() {
    static const bool available = access("/proc/self/fd", X_OK) == 0;
    return available;
}

int OpenAnonymousFile(int folder, mode_t mode, KernelSupport& support) {
    if (support.noAnonymousFiles) {
        errno = 0;
        return -1;
    }
    const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOSYS)) {
        support.noAnonymousFiles = true;
        errno = 0;
    }
    return fd;
}

int NameAnonymousFile(int fd, int folder, const char* name) {
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW);
}
