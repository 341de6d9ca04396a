#include "system/folder_levels.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/file_system_text.h"

const long kAlreadyExistsCode = EEXIST;
const long kNoSuchFolderCode = ENOENT;
const long kNotAFolderCode = ENOTDIR;

NativeString SystemPath(const wxString& path) { return ToFileSystem(path); }

std::size_t RootLength(NativeStringView path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

bool IsNativeFolder(const NativeString& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Error MakeFolderLevel(const NativeString& path) {
    if (mkdir(path.c_str(), 0777) == 0) return {};
    return Error::System(Error::Operation::MakeFolder, errno);
}

Error RemoveFolderLevel(const NativeString& path) {
    if (rmdir(path.c_str()) == 0) return {};
    return Error::System(Error::Operation::MakeFolder, errno);
}
