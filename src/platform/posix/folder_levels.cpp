/*
 * Works on one folder level at a time with POSIX calls: testing, making, removing, and saving and
 * restoring times. A failed read of the times is carried in `known`, which turns the later restore
 * into a no-op.
 */
#include "system/folder_levels.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/file_system_text.h"

const long kAlreadyExistsCode = EEXIST;
const long kNoSuchFolderCode = ENOENT;
const long kNotAFolderCode = ENOTDIR;

NativeString SystemPath(const wxString& path) { return ToFileSystem(path); }

// Gives 1 for "/usr" and 0 for "usr" or an empty path.
std::size_t RootLength(NativeStringView path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

bool IsNativeFolder(const NativeString& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir makes the last level only, so the parent must exist already; a path that exists fails with
// kAlreadyExistsCode.
Error MakeFolderLevel(const NativeString& path) {
    if (mkdir(path.c_str(), 0777) == 0) return {};
    return Error::System(Error::Operation::MakeFolder, errno);
}

Error RemoveFolderLevel(const NativeString& path) {
    if (rmdir(path.c_str()) == 0) return {};
    return Error::System(Error::Operation::MakeFolder, errno);
}

FolderTimes ReadFolderTimes(const NativeString& path) {
    FolderTimes times;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return times;
    times.known = true;
    times.access[0] = st.st_atim.tv_sec;
    times.access[1] = st.st_atim.tv_nsec;
    times.modified[0] = st.st_mtim.tv_sec;
    times.modified[1] = st.st_mtim.tv_nsec;
    return times;
}

void PutFolderTimesBack(const NativeString& path, const FolderTimes& times) {
    if (!times.known) return;
    // utimensat takes the access time first, then the modification time.
    struct timespec spec[2];
    spec[0].tv_sec = static_cast<time_t>(times.access[0]);
    spec[0].tv_nsec = static_cast<long>(times.access[1]);
    spec[1].tv_sec = static_cast<time_t>(times.modified[0]);
    spec[1].tv_nsec = static_cast<long>(times.modified[1]);
    utimensat(AT_FDCWD, path.c_str(), spec, 0);
}
