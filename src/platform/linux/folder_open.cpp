#include <fcntl.h>

#include "posix/system_calls.h"

// A path descriptor: no permission to read the folder is needed.
int FolderOpenFlags() { return O_PATH | O_DIRECTORY | O_CLOEXEC; }
