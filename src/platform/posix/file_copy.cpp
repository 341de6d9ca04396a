// The tree copy through the *at calls: every folder is opened once and files
// are reached by name inside it, so paths of any length work and a folder
// renamed under the copy cannot redirect it.

#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "posix/descriptor.h"
#include "posix/file_system_text.h"
#include "posix/open_folder.h"
#include "posix/system_calls.h"
#include "posix/temporary_file.h"
#include "system/folder_tree.h"
#include "system/temporary_name.h"
#include "system/written_names.h"

namespace {

using Operation = Error::Operation;

Error SystemError(Operation during, int code) { return Error::System(during, code); }
Error LastError(Operation during) { return SystemError(during, errno); }

// What every thread of one copy shares.
struct Shared {
    KernelSupport support;
    WrittenNames names;
};

// True when `folder` finds a name under another case: a probe file, asked
// for in capitals.
bool FoldsCase(int folder) {
    std::string name;
    const int fd = CreateTemporaryIn(folder, 0600, name);
    if (fd < 0) return false;
    close(fd);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    struct stat st;
    const bool folds = fstatat(folder, upper.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    unlinkat(folder, name.c_str(), 0);
    return folds;
}

// Puts the complete temporary file (named `temporary`, or anonymous when
// that is empty and `out` is open) at `name`, replacing what is there
// unless that is a file this copy wrote or a folder.
Error Place(int folder, Descriptor& out, std::string temporary, const char* name,
            const struct stat& source, Shared& shared, const WrittenNames::Folder* record) {
    if (temporary.empty()) {
        if (NameAnonymousFile(out.get(), folder, name) == 0) {
            if (const int error = out.Close()) {
                unlinkat(folder, name, 0);
                return SystemError(Operation::Place, error);
            }
            return {};
        }
        if (errno != EEXIST) return LastError(Operation::Place);
        // Something has the name already: give the file a hidden name and
        // replace it the usual way.
        for (int attempt = 0;; ++attempt) {
            temporary = TemporaryName();
            if (NameAnonymousFile(out.get(), folder, temporary.c_str()) == 0) break;
            if (errno != EEXIST || attempt == 100) return LastError(Operation::Place);
        }
        if (const int error = out.Close()) {
            unlinkat(folder, temporary.c_str(), 0);
            return SystemError(Operation::Place, error);
        }
    } else if (RenameNoReplace(folder, temporary.c_str(), name) == 0) {
        return {};
    } else if (errno != EEXIST && !IsUnsupported(errno)) {
        const Error error = LastError(Operation::Place);
        unlinkat(folder, temporary.c_str(), 0);
        return error;
    }

    std::lock_guard<std::mutex> guard(shared.names.Lock());
    Error error;
    struct stat existing;
    if (fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) error = LastError(Operation::Place);
    } else if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
        // The file is its own target: it is in place already.
        unlinkat(folder, temporary.c_str(), 0);
        return {};
    } else if (S_ISDIR(existing.st_mode)) {
        error = SystemError(Operation::Place, EISDIR);
    } else if (record && shared.names.WroteAs(*record, name)) {
        error = Error::Own(Operation::Place, Error::Reason::SameNameWritten);
    }
    if (!error && renameat(folder, temporary.c_str(), folder, name) != 0) {
        error = LastError(Operation::Place);
    }
    if (error) unlinkat(folder, temporary.c_str(), 0);
    return error;
}

// `record` is given when two names can reach one file in the target folder.
Error CopyAt(int sourceFolder, const char* sourceName, int targetFolder, const char* name,
             Shared& shared, const WrittenNames::Folder* record = nullptr) {
    // Non-blocking so that a FIFO in place of a file cannot hang the copy.
    Descriptor in(openat(sourceFolder, sourceName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.get() < 0) return LastError(Operation::Open);
    struct stat source;
    if (fstat(in.get(), &source) != 0) return LastError(Operation::Open);
    if (!S_ISREG(source.st_mode)) return Error::Own(Operation::Open, Error::Reason::NotRegularFile);
    const mode_t mode = source.st_mode & 0777;

    // A new file is written anonymously where the file system can, so that
    // a killed copy leaves nothing behind.
    Descriptor out(OpenAnonymousFile(targetFolder, mode, shared.support));
    std::string temporary;
    if (out.get() < 0 && errno != 0) return LastError(Operation::Create);
    if (out.get() < 0) {
        out.Reset(CreateTemporaryIn(targetFolder, mode, temporary));
        if (out.get() < 0) return LastError(Operation::Create);
    }
    const auto discard = [&](Error error) {
        out.Reset();
        if (!temporary.empty()) unlinkat(targetFolder, temporary.c_str(), 0);
        return error;
    };

    if (const Error error = CopyFileData(in.get(), out.get(), source, shared.support)) {
        return discard(error);
    }
    if (record) shared.names.Written(*record, name);
    if (!temporary.empty()) {
        if (const int error = out.Close()) return discard(SystemError(Operation::Write, error));
    }
    return Place(targetFolder, out, temporary, name, source, shared, record);
}

std::string Directory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

struct TreeCopy::State {
    std::string targetPath;
    Descriptor source;
    Descriptor target;
    int sourceError = 0;
    int targetError = 0;
    Shared shared;
};

TreeCopy::TreeCopy(const wxString& source, const wxString& target)
    : m_state(std::make_unique<State>()) {
    m_state->source.Reset(OpenFolderAt(AT_FDCWD, ToFileSystem(source)));
    if (m_state->source.get() < 0) m_state->sourceError = errno;
    m_state->targetPath = ToFileSystem(target);
    m_state->target.Reset(OpenFolderAt(AT_FDCWD, m_state->targetPath));
    if (m_state->target.get() < 0) m_state->targetError = errno;
    if (!AnonymousFilesPossible()) m_state->shared.support.noAnonymousFiles = true;
}

TreeCopy::~TreeCopy() = default;

Error TreeCopy::MakeFolder(NativeStringView relative) {
    State& s = *m_state;
    const std::string key(relative);
    std::string path = key;
    while (!path.empty() && path.back() == '/') path.pop_back();
    bool existed = true;
    if (path.empty() && s.target.get() < 0) {
        // The target itself with every missing level, as its files need it.
        if (const Error error = MakeNativeFolderTree(s.targetPath)) return error;
        s.target.Reset(OpenFolderAt(AT_FDCWD, s.targetPath));
        if (s.target.get() < 0) return LastError(Operation::Open);
        s.targetError = 0;
    } else if (s.target.get() < 0) {
        return SystemError(Operation::Open, s.targetError);
    } else if (!path.empty()) {
        int made = mkdirat(s.target.get(), path.c_str(), 0777);
        if (made != 0 && errno == ENAMETOOLONG) {
            Descriptor parent(OpenFolderAt(s.target.get(), Directory(path)));
            if (parent.get() < 0) return LastError(Operation::Open);
            made = mkdirat(parent.get(), Base(path).c_str(), 0777);
        }
        if (made != 0 && errno != EEXIST) return LastError(Operation::MakeFolder);
        existed = made != 0;
    }
    Descriptor folder(OpenFolderAt(s.target.get(), path));
    if (folder.get() < 0) return LastError(Operation::Open);
    if (existed) RemoveStaleTemporaries(folder.get());
    struct stat st;
    if (fstat(folder.get(), &st) != 0) return LastError(Operation::Open);
    s.shared.names.AddFolder(key, {static_cast<std::uint64_t>(st.st_dev), st.st_ino},
                             FoldsCase(folder.get()));
    return {};
}

struct FolderCopy::State {
    TreeCopy::State& tree;
    std::string path;
    const WrittenNames::Folder* record;
    Descriptor source;
    Descriptor target;
    Error error;
};

FolderCopy::FolderCopy(const TreeCopy& tree, NativeStringView relative)
    : m_state(new State{
          *tree.m_state, std::string(relative), nullptr, Descriptor(), Descriptor(), {}}) {
    State& s = *m_state;
    const std::string& path = s.path;
    s.record = s.tree.shared.names.Find(path);
    if (s.tree.source.get() < 0) {
        s.error = SystemError(Operation::Open, s.tree.sourceError);
    } else if (s.tree.target.get() < 0) {
        s.error = SystemError(Operation::Open, s.tree.targetError);
    } else {
        s.source.Reset(OpenFolderAt(s.tree.source.get(), path));
        if (s.source.get() < 0) {
            s.error = LastError(Operation::Open);
        } else {
            s.target.Reset(OpenFolderAt(s.tree.target.get(), path));
            if (s.target.get() < 0) s.error = LastError(Operation::Open);
        }
    }
}

FolderCopy::~FolderCopy() = default;

Error FolderCopy::OpenError() const { return m_state->error; }

Error FolderCopy::Copy(NativeStringView name) {
    State& s = *m_state;
    if (s.error) return s.error;
    const std::string bytes(name);
    return CopyAt(s.source.get(), bytes.c_str(), s.target.get(), bytes.c_str(), s.tree.shared,
                  s.record);
}
