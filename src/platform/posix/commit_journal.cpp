#include "posix/commit_journal.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "posix/descriptor.h"
#include "posix/open_folder.h"
#include "posix/system_calls.h"

namespace {
// Not a temporary name: the sweep of stale temporaries leaves it.
constexpr char kJournal[] = ".ostrel-commit";

bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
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
}  // namespace

int GiveName(int root, const StagedName& staged) {
    Descriptor folder(OpenFolderAt(root, staged.folder));
    if (folder.get() < 0) return errno;
    if (renameat(folder.get(), staged.temporary.c_str(), folder.get(), staged.name.c_str()) != 0) {
        return errno;
    }
    return 0;
}

int WriteCommitJournal(int root, const std::vector<StagedName>& names) {
    // Names hold any byte but the null one, which ends each field.
    std::string bytes;
    for (const StagedName& staged : names) {
        for (const std::string* field : {&staged.folder, &staged.temporary, &staged.name}) {
            bytes += *field;
            bytes += '\0';
        }
    }
    Descriptor fd(openat(root, kJournal, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) return errno;
    if (!WriteAll(fd.get(), bytes) || fsync(fd.get()) != 0) {
        const int error = errno;
        unlinkat(root, kJournal, 0);
        return error;
    }
    if (const int error = fd.Close()) {
        unlinkat(root, kJournal, 0);
        return error;
    }
    return SyncFolder(root);
}

void CompleteCommitJournal(int root) {
    Descriptor fd(openat(root, kJournal, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> fields;
    for (std::size_t begin = 0; begin < bytes.size();) {
        const std::size_t end = bytes.find('\0', begin);
        if (end == std::string::npos) break;
        fields.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    // A name given already has no temporary left: renaming it fails
    // harmlessly.
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
        GiveName(root, {fields[i], fields[i + 1], fields[i + 2]});
    }
    FlushFileSystem(root);
    RemoveCommitJournal(root);
}

void RemoveCommitJournal(int root) { unlinkat(root, kJournal, 0); }

bool IsCommitJournal(const char* name) { return std::string(name) == kJournal; }
