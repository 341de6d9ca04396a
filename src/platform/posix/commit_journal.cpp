#include "posix/commit_journal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/descriptor.h"
#include "posix/open_folder.h"
#include "posix/system_calls.h"

namespace {
// Not a temporary name: the sweep of stale temporaries leaves it.
constexpr char kJournal[] = ".ostrel-commit";

bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put =
            pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Whether the journal's name still leads to the open `fd`: a commit that
// ended removed the one it had, perhaps while another waited for it.
bool StillNamed(int fd, int root) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && fstatat(root, kJournal, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Gives the names of the complete record in the locked journal `fd` and
// empties it.
void FollowJournal(int fd, int root) {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    std::vector<StagedName> names;
    if (ReadCommitRecord(bytes, names)) {
        // A name given already has no temporary left: renaming it fails
        // harmlessly.
        for (const StagedName& staged : names) GiveName(root, staged);
        FlushFileSystem(root);
    }
    if (ftruncate(fd, 0) == 0) fsync(fd);
}
}  // namespace

int GiveName(int root, const StagedName& staged) {
    Descriptor folder(OpenFolderAt(root, staged.folder));
    if (folder.get() < 0) return errno;
    if (renameat(folder.get(), staged.temporary.c_str(), folder.get(), staged.name.c_str()) != 0) {
        return errno;
    }
    return 0;
}

int OpenCommitJournal(int root) {
    for (;;) {
        Descriptor fd(openat(root, kJournal, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) return -1;
        if (flock(fd.get(), LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (StillNamed(fd.get(), root)) {
            FollowJournal(fd.get(), root);
            return fd.Release();
        }
    }
}

int WriteCommitJournal(int journal, int root, const std::vector<StagedName>& names) {
    const std::string bytes = CommitRecord(names);
    if (!WriteAll(journal, bytes) || fsync(journal) != 0) {
        const int error = errno;
        if (ftruncate(journal, 0) == 0) fsync(journal);
        return error;
    }
    return FlushFolder(root);
}

void CompleteCommitJournal(int root) {
    Descriptor fd(openat(root, kJournal, O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) return;
    // A commit under way holds it: that one gives its own names.
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd.get(), root)) return;
    FollowJournal(fd.get(), root);
    RemoveCommitJournal(fd.Release(), root);
}

void RemoveCommitJournal(int journal, int root) {
    unlinkat(root, kJournal, 0);
    close(journal);
}

bool IsCommitJournal(const char* name) { return std::string(name) == kJournal; }
