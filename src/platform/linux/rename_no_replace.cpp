#include <fcntl.h>
#include <stdio.h>

#include "posix/system_calls.h"

// renameat2 refuses an unsupported file system with EINVAL, which the
// caller answers by looking at the target itself.
int RenameNoReplace(int folder, const char* from, const char* to) {
    return renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}
