#include "posix/temporary_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/temporary_name.h"

namespace {
// A fresh name below `folder`, `path` leading to it (a folder's path ending
// with a separator, or nothing); `name` is set to `path` and the name.
int CreateNamed(int folder, const std::string& path, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + TemporaryName();
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}
}  // namespace

int CreateTemporaryIn(int folder, mode_t mode, std::string& name) {
    return CreateNamed(folder, std::string(), mode, name);
}

int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return CreateNamed(AT_FDCWD, folder, mode, name);
}

void RemoveTree(int folder, const char* name) {
    if (unlinkat(folder, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) return;
    const int fd = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        // A read-only folder of an earlier version lets nothing out until
        // it may be written; it goes as a whole anyway.
        if (fstat(fd, &st) == 0 && (st.st_mode & 0300) != 0300) fchmod(fd, st.st_mode | 0700);
        if (DIR* dir = fdopendir(fd)) {
            while (const dirent* entry = readdir(dir)) {
                const std::string child = entry->d_name;
                if (child != "." && child != "..") RemoveTree(dirfd(dir), child.c_str());
            }
            closedir(dir);
        } else {
            close(fd);
        }
    }
    unlinkat(folder, name, AT_REMOVEDIR);
}

void RemoveStaleTemporaries(int folder) {
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if ((entry->d_type == DT_REG || entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) &&
            IsTemporaryName(entry->d_name)) {
            RemoveTree(dirfd(dir), entry->d_name);
        }
    }
    closedir(dir);
}
