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

// Three empty fields end a complete record; a record cut short by a power
// cut before it reached the device is not followed.
constexpr char kEnd[] = {'\0', '\0', '\0'};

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

int SyncFolder(int root) {
    Descriptor folder(openat(root, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || fsync(folder.get()) != 0) return errno;
    return 0;
}

// Whether the journal's name still leads to the open `fd`: a commit that
// ended removed the one it had, perhaps while another waited for it.
bool StillNamed(int fd, int root) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && fstatat(root, kJournal, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The names of a complete record: whole entries, each with a temporary and
// a name, then the end. A record the device did not get whole (cut short,
// or with zeros where its end did not arrive) is not one.
bool ReadRecord(const std::string& bytes, std::vector<StagedName>& names) {
    if (bytes.size() < sizeof kEnd ||
        bytes.compare(bytes.size() - sizeof kEnd, sizeof kEnd, kEnd, sizeof kEnd) != 0) {
        return false;
    }
    const std::size_t size = bytes.size() - sizeof kEnd;
    std::vector<std::string> fields;
    for (std::size_t begin = 0; begin < size;) {
        const std::size_t end = bytes.find('\0', begin);
        if (end >= size) return false;
        fields.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    if (fields.size() % 3 != 0) return false;
    for (std::size_t i = 0; i < fields.size(); i += 3) {
        if (fields[i + 1].empty() || fields[i + 2].empty()) return false;
        names.push_back({fields[i], fields[i + 1], fields[i + 2]});
    }
    return true;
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
    if (ReadRecord(bytes, names)) {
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
    // Names hold any byte but the null one, which ends each field.
    std::string bytes;
    for (const StagedName& staged : names) {
        for (const std::string* field : {&staged.folder, &staged.temporary, &staged.name}) {
            bytes += *field;
            bytes += '\0';
        }
    }
    bytes.append(kEnd, sizeof kEnd);
    if (!WriteAll(journal, bytes) || fsync(journal) != 0) {
        const int error = errno;
        if (ftruncate(journal, 0) == 0) fsync(journal);
        return error;
    }
    return SyncFolder(root);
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
