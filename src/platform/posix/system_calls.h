#pragma once

// The calls beyond POSIX that the copy uses where the kernel has them. The
// system's own folder gives them (linux/), each falling back to the plain
// POSIX way where its kernel or a file system refuses.

#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>

#include "platform/error.h"
#include "platform/sha256.h"

// Which faster ways the file systems of one copy refused; shared by the
// copy's threads, so that each way is tried until it fails once.
struct KernelSupport {
    std::atomic<bool> noKernelCopy{false};
    std::atomic<bool> noAnonymousFiles{false};
    // The data the copies wrote, for the progress.
    std::atomic<std::uint64_t> written{0};
};

// The kernel refuses these combinations of files and file systems; a
// plainer way still works for them.
inline bool IsUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

// Flags that open a folder only to reach the files below it.
int FolderOpenFlags();

// Whether files without a name can be given one later in this process.
bool AnonymousFilesPossible();

// A new file without a name in `folder`, open for writing, with `mode` less
// the umask. -1 with errno set when it failed; -1 with errno 0 when the file
// system cannot make one (noted in `support`): use a named temporary.
int OpenAnonymousFile(int folder, mode_t mode, KernelSupport& support);

// Gives the anonymous file `fd` the name `name` in `folder`; 0, or -1 with
// errno set (EEXIST when the name is taken).
int NameAnonymousFile(int fd, int folder, const char* name);

// Renames `from` to `to` in `folder` unless `to` exists; 0, or -1 with errno
// set: EEXIST when it does, or a reason IsUnsupported knows when the kernel
// cannot tell, and the caller must look itself.
int RenameNoReplace(int folder, const char* from, const char* to);

// Copies the contents of `in` (described by `source`) to `out` from their
// starts, keeping holes, in the fastest way the file systems allow; with
// `hash`, through this process's memory (read, hash, write), every byte of
// the file added to it in order, holes as zeros.
Error CopyFileData(int in, int out, const struct stat& source, KernelSupport& support,
                   Sha256* hash = nullptr);

// The plain way: reads up to `length` bytes from `in`, adds them to `hash`
// when given, and writes them all to `out`. Returns the count, 0 at the end
// of `in`, -1 with errno set and `readFailed` telling whether the read or
// the write failed.
ssize_t ReadAndWrite(int in, int out, std::size_t length, bool& readFailed, Sha256* hash = nullptr);

// Starts writing the data of `fd` (`size` bytes) back to its device
// without waiting, where that pays.
void StartWriteBack(int fd, off_t size);

// Writes everything pending on the file system that holds the open
// `folder` to its device and waits for it; 0 or an errno value.
int FlushFileSystem(int folder);

// Puts the entries of the open `folder` (names given, renamed away or
// removed) on the device; 0 or an errno value. Cheaper than the flush of
// the whole file system when only names changed since.
int FlushFolder(int folder);

// Swaps the names `first` and `second` in `folder` in one step; 0, or -1
// with errno set (a reason IsUnsupported knows where the file system
// cannot).
int ExchangeNames(int folder, const char* first, const char* second);

// The twin of `from` in the new, empty folder `to`, in two passes around the
// copy into it. First every folder of `from` is made in `to` with its mode,
// group, extended attributes and times, and every other entry is checked to
// be one this user may link later. Then, once the copy is done, every entry
// but folders that `to` does not have by then is linked in as a hard link,
// each folder keeping the times it had before. Entries `skip` names are
// left out. 0, or the errno value of the first entry that could not be made
// or linked (a folder or a file of another owner, a mount point below, a
// file system that refuses a link).
int MakeTwinFolders(int from, int to, bool (*skip)(const char* name));
int LinkAbsentEntries(int from, int to, bool (*skip)(const char* name));
