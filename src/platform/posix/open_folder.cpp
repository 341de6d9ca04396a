/*
 * Opens a folder with a single openat where the system takes the path, and otherwise walks down
 * it, holding one descriptor at a time.
 */
#include "posix/open_folder.h"

#include <errno.h>
#include <fcntl.h>

#include "posix/descriptor.h"
#include "posix/system_calls.h"

int OpenFolderAt(int base, const std::string& path) {
    const int flags = FolderOpenFlags();
    const int fd = openat(base, path.empty() ? "." : path.c_str(), flags);
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    // Longer than the system takes at once: one level at a time.
    Descriptor current(openat(base, path[0] == '/' ? "/" : ".", flags));
    for (std::size_t begin = 0; current.get() >= 0 && begin < path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        // Leading, doubled and trailing slashes give empty levels, which are skipped: "/a//b"
        // opens "/", "a", "b".
        if (end > begin) {
            const std::string level = path.substr(begin, end - begin);
            // The parent must still be open while openat resolves the level below it.
            current.Reset(openat(current.get(), level.c_str(), flags));
        }
        begin = end + 1;
    }
    return current.Release();
}
