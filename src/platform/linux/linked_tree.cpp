// The twin of an installed folder, made of hard links, that an upgrade
// writes into while the folder itself stays untouched.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "posix/descriptor.h"
#include "posix/system_calls.h"

namespace {

// The names of the extended attributes of `fd`, or false.
bool AttributeNames(int fd, std::vector<std::string>& names) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;  // none where there can be none
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return false;
    }
    for (std::size_t begin = 0; begin < list.size();) {
        const std::string name(list.data() + begin);
        names.push_back(name);
        begin += name.size() + 1;
    }
    return true;
}

bool AttributeValue(int fd, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

// Gives the new folder `to` the mode, group and extended attributes (access
// lists, labels) of `from`; an error where this user cannot, as for a
// folder of another owner.
int CopyFolderFacts(int from, int to) {
    struct stat was, now;
    if (fstat(from, &was) != 0 || fstat(to, &now) != 0) return errno;
    if (was.st_uid != now.st_uid) return EPERM;
    if (was.st_gid != now.st_gid && fchown(to, static_cast<uid_t>(-1), was.st_gid) != 0) {
        return errno;
    }
    std::vector<std::string> names, extra;
    if (!AttributeNames(from, names) || !AttributeNames(to, extra)) return errno;
    for (const std::string& name : extra) {
        bool kept = false;
        for (const std::string& wanted : names) kept = kept || wanted == name;
        if (!kept && fremovexattr(to, name.c_str()) != 0) return errno;
    }
    for (const std::string& name : names) {
        std::string value, present;
        if (!AttributeValue(from, name, value)) return errno;
        if (AttributeValue(to, name, present) && present == value) continue;
        if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
    }
    // Set after the access lists, which carry group bits of their own.
    if (fchmod(to, was.st_mode & 07777) != 0) return errno;
    if (fstat(to, &now) != 0) return errno;
    if ((now.st_mode & 07777) != (was.st_mode & 07777)) return EPERM;
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    if (futimens(to, times) != 0) return errno;
    return 0;
}

// Calls `each(name, st)` for every entry of `from` but "." and ".." and
// those `skip` names, with its facts (links not followed); 0, or the first
// errno value `each` or the listing gave.
template <typename Each>
int ForEachEntry(int from, bool (*skip)(const char*), Each each) {
    const int listed = openat(from, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return errno;
    DIR* dir = fdopendir(listed);
    if (!dir) {
        const int error = errno;
        close(listed);
        return error;
    }
    int error = 0;
    while (!error) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        if (skip(name)) continue;
        struct stat st;
        error = fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ? errno : each(name, st);
    }
    closedir(dir);
    return error;
}

// The folders `from` and `to` both have under `name`, opened; 0 or errno.
int OpenBoth(int from, int to, const char* name, Descriptor& below, Descriptor& made) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    below.Reset(openat(from, name, flags));
    made.Reset(openat(to, name, flags));
    return below.get() < 0 || made.get() < 0 ? errno : 0;
}

int MakeFolders(int from, int to, bool (*skip)(const char*)) {
    struct stat folder;
    if (fstat(from, &folder) != 0) return errno;
    const uid_t self = geteuid();
    const int error = ForEachEntry(from, skip, [&](const char* name, const struct stat& st) {
        if (st.st_dev != folder.st_dev) return EXDEV;  // another file system mounted there
        if (!S_ISDIR(st.st_mode)) {
            // Linked at the commit: one this user may not link (another
            // owner's, under protected_hardlinks) is found now.
            return self == 0 || st.st_uid == self ? 0 : EPERM;
        }
        if (mkdirat(to, name, 0700) != 0) return errno;
        Descriptor below, made;
        if (const int opened = OpenBoth(from, to, name, below, made)) return opened;
        return MakeFolders(below.get(), made.get(), skip);
    });
    // Last, once nothing more is made in it.
    return error ? error : CopyFolderFacts(from, to);
}

int LinkAbsent(int from, int to, bool (*skip)(const char*)) {
    // Linking changes the folder's times and needs it writable: both are
    // given back, so a folder the copy left alone keeps the earlier ones.
    struct stat was;
    if (fstat(to, &was) != 0) return errno;
    const bool opened = (was.st_mode & 0700) != 0700 && fchmod(to, was.st_mode | 0700) == 0;
    int error = ForEachEntry(from, skip, [&](const char* name, const struct stat& st) {
        if (!S_ISDIR(st.st_mode)) {
            // The link itself, never what a symbolic link points at; a name
            // the new version brought is its.
            return linkat(from, name, to, name, 0) == 0 || errno == EEXIST ? 0 : errno;
        }
        Descriptor below, made;
        if (const int failed = OpenBoth(from, to, name, below, made)) return failed;
        return LinkAbsent(below.get(), made.get(), skip);
    });
    if (opened && fchmod(to, was.st_mode & 07777) != 0 && !error) error = errno;
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    if (futimens(to, times) != 0 && !error) error = errno;
    return error;
}

// Both passes start from the folders themselves: folders opened only to
// reach the files below cannot be asked for their attributes.
template <typename Pass>
int FromTheTop(int from, int to, bool (*skip)(const char*), Pass pass) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    Descriptor source(openat(from, ".", flags));
    Descriptor target(openat(to, ".", flags));
    if (source.get() < 0 || target.get() < 0) return errno;
    return pass(source.get(), target.get(), skip);
}

}  // namespace

int MakeTwinFolders(int from, int to, bool (*skip)(const char* name)) {
    return FromTheTop(from, to, skip, &MakeFolders);
}

int LinkAbsentEntries(int from, int to, bool (*skip)(const char* name)) {
    return FromTheTop(from, to, skip, &LinkAbsent);
}
