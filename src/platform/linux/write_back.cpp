#include <fcntl.h>
#include <unistd.h>

#include "posix/system_calls.h"

namespace {
// Below this a file's own write-back request costs more than it saves: on
// ext4 it allocates and submits one small request per file in the copying
// thread (20,000 files of 4 KiB took twice as long), while the one flush
// at the commit writes them together.
constexpr off_t kEarlyWriteBack = off_t{1} << 20;
}  // namespace

// Started as each large file is complete, so that the one flush before the
// names are given finds most of the data written already.
void StartWriteBack(int fd, off_t size) {
    if (size >= kEarlyWriteBack) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int FlushFileSystem(int folder) {
    // syncfs needs a descriptor opened for reading; a path descriptor is not.
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        sync();
        return 0;
    }
    const int result = syncfs(fd) == 0 ? 0 : errno;
    close(fd);
    return result;
}

int FlushFolder(int folder) {
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return result;
}
