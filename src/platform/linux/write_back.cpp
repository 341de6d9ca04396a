#include <fcntl.h>
#include <unistd.h>

#include "posix/system_calls.h"

// Started as each file is complete, so that the one flush before the names
// are given finds most of the data written already.
void StartWriteBack(int fd) { sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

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
