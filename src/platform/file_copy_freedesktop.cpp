#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_copy.h"
#include "platform/native_paths_freedesktop.h"
#include "platform/posix_text_freedesktop.h"
#include "platform/temporary_file_freedesktop.h"

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 30;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    void Reset(int fd = -1) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closing reports the last write errors on some file systems.
    int Close() {
        const int result = close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int m_fd;
};

FileError SystemError(int code) { return {FileError::System, code}; }
FileError LastError() { return SystemError(errno); }

// The kernel refuses these combinations of files and file systems; a plainer
// way of copying still works for them.
bool Unsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

// One character decoded from UTF-8 at `i`, and its length; length 0 for
// bytes that are not UTF-8.
std::pair<char32_t, std::size_t> DecodeUtf8(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || i + length > text.size()) return {0, 0};
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    return {c, length};
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Case folding as case-insensitive file systems do it, whatever the
// process's locale; bytes that are not UTF-8 stay as they are.
std::string Folded(const std::string& name) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            ++i;
            continue;
        }
        const auto [wide, length] = DecodeUtf8(name, i);
        if (length == 0) {
            folded += name[i++];
            continue;
        }
        AppendUtf8(folded, utf8 ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(wide), utf8))
                                : wide);
        i += length;
    }
    return folded;
}

// How the names written into one target folder are told apart: a folder
// reached by several paths of the tree (through a link) keeps one record
// under the first of them, and a folder that folds case compares names
// folded. Only such folders keep records at all.
struct Tracking {
    std::string key;
    bool folds = false;
};

// The part of a copy that every thread shares: which ways of copying the
// file systems refused, and which names this copy has written where two
// names can reach one file.
struct Shared {
    std::atomic<bool> noKernelCopy{false};
    std::atomic<bool> noAnonymousFiles{false};
    // Filled while the folders are made, before any file is copied; only
    // read afterwards.
    std::map<std::pair<dev_t, ino_t>, std::string> folderKeys;
    std::unordered_map<std::string, Tracking> tracking;

    std::mutex lock;  // held while a name is checked and then replaced
    std::unordered_map<std::string, std::unordered_map<std::string, int>> writtenNames;

    // Recorded before the file has its name, so a worker that meets the name
    // at once knows of it.
    void Written(const Tracking& folder, const std::string& name) {
        std::lock_guard<std::mutex> guard(lock);
        ++writtenNames[folder.key][folder.folds ? Folded(name) : name];
    }

    // Whether another file of this copy was written to what `name` reaches.
    // Called with `lock` held.
    bool WroteAs(const Tracking& folder, const std::string& name) const {
        const auto names = writtenNames.find(folder.key);
        if (names == writtenNames.end()) return false;
        const auto count = names->second.find(folder.folds ? Folded(name) : name);
        return count != names->second.end() && count->second > 1;
    }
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

enum class Method { Kernel, SendFile, ReadWrite };

// Moves up to `length` bytes from the current offset of `in` to that of `out`.
ssize_t Move(Method method, int in, int out, std::size_t length) {
    switch (method) {
        case Method::Kernel:
            return copy_file_range(in, nullptr, out, nullptr, length, 0);
        case Method::SendFile:
            return sendfile(out, in, nullptr, length);
        case Method::ReadWrite:
            break;
    }
    thread_local std::vector<char> buffer(std::size_t{1} << 17);
    const ssize_t got = read(in, buffer.data(), std::min(length, buffer.size()));
    if (got <= 0) return got;
    for (ssize_t done = 0; done < got;) {
        const ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += put;
    }
    return got;
}

// Copies `length` bytes from the current offsets. With `probe`, one byte more
// is asked for, so that a source that grew is seen without another call.
// Every fallback carries on where the one before stopped.
FileError CopyStream(int in, int out, off_t length, bool probe, Shared& shared) {
    Method method = shared.noKernelCopy ? Method::SendFile : Method::Kernel;
    off_t copied = 0;
    for (;;) {
        const off_t remaining = length - copied + (probe ? 1 : 0);
        const std::size_t request = static_cast<std::size_t>(std::min<off_t>(remaining, kChunk));
        if (request == 0) return {};
        const ssize_t n = Move(method, in, out, request);
        if (n > 0) {
            copied += n;
            if (copied > length) return {FileError::ChangedSize, 0};
            if (copied == length && (!probe || static_cast<std::size_t>(n) < request)) return {};
            continue;
        }
        if (n == 0) {
            if (copied == length) return {};
            // Some file systems report an unsupported copy this way.
            if (copied == 0 && method != Method::ReadWrite) {
                method = method == Method::Kernel ? Method::SendFile : Method::ReadWrite;
                continue;
            }
            return {FileError::ChangedSize, 0};
        }
        if (errno == EINTR) continue;
        if (method == Method::ReadWrite || !Unsupported(errno)) return LastError();
        if (method == Method::Kernel) {
            if (errno == EXDEV || errno == ENOSYS) shared.noKernelCopy = true;
            method = Method::SendFile;
        } else {
            method = Method::ReadWrite;
        }
    }
}

// Copies only the data regions of a file with holes, leaving the holes.
FileError CopySparse(int in, int out, off_t size, Shared& shared) {
    off_t position = 0;
    while (position < size) {
        const off_t data = lseek(in, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) return LastError();
        if (data >= size) break;
        off_t hole = lseek(in, data, SEEK_HOLE);
        if (hole < 0) return LastError();
        hole = std::min(hole, size);
        if (lseek(in, data, SEEK_SET) < 0 || lseek(out, data, SEEK_SET) < 0) return LastError();
        if (const FileError error = CopyStream(in, out, hole - data, false, shared)) return error;
        position = hole;
    }
    if (ftruncate(out, size) != 0) return LastError();
    struct stat after;
    if (fstat(in, &after) != 0) return LastError();
    if (after.st_size != size) return {FileError::ChangedSize, 0};
    return {};
}

FileError CopyContents(int in, int out, const struct stat& source, Shared& shared) {
    // Fewer blocks than the size needs: there are holes worth keeping.
    const bool sparse = source.st_size > 0 && source.st_blocks * 512 < source.st_size;
    if (sparse) {
        const FileError error = CopySparse(in, out, source.st_size, shared);
        // A file system that cannot tell holes: copy it whole instead.
        if (!(error.kind == FileError::System && (error.code == EINVAL || error.code == ENXIO))) {
            return error;
        }
        if (lseek(in, 0, SEEK_SET) < 0 || lseek(out, 0, SEEK_SET) < 0 || ftruncate(out, 0) != 0) {
            return LastError();
        }
    }
    return CopyStream(in, out, source.st_size, true, shared);
}

bool ProcAvailable() {
    static const bool available = access("/proc/self/fd", X_OK) == 0;
    return available;
}

// Puts the complete temporary file (named `temporary`, or anonymous when
// that is empty and `out` is open) at `name`, replacing what is there
// unless that is a file this copy wrote or a folder.
FileError Place(int folder, Descriptor& out, std::string temporary, const char* name,
                const struct stat& source, Shared& shared, const Tracking* tracking) {
    if (temporary.empty()) {
        char path[64];
        snprintf(path, sizeof path, "/proc/self/fd/%d", out.get());
        if (linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW) == 0) {
            if (const int error = out.Close()) {
                unlinkat(folder, name, 0);
                return SystemError(error);
            }
            return {};
        }
        if (errno != EEXIST) return LastError();
        // Something has the name already: give the file a hidden name and
        // replace it the usual way.
        for (int attempt = 0;; ++attempt) {
            temporary = TemporaryName();
            if (linkat(AT_FDCWD, path, folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
            if (errno != EEXIST || attempt == 100) return LastError();
        }
        if (const int error = out.Close()) {
            unlinkat(folder, temporary.c_str(), 0);
            return SystemError(error);
        }
    } else if (renameat2(folder, temporary.c_str(), folder, name, RENAME_NOREPLACE) == 0) {
        return {};
    } else if (errno != EEXIST && !Unsupported(errno)) {
        const FileError error = LastError();
        unlinkat(folder, temporary.c_str(), 0);
        return error;
    }

    std::lock_guard<std::mutex> guard(shared.lock);
    FileError error;
    struct stat existing;
    if (fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) error = LastError();
    } else if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
        // The file is its own target: it is in place already.
        unlinkat(folder, temporary.c_str(), 0);
        return {};
    } else if (S_ISDIR(existing.st_mode)) {
        error = SystemError(EISDIR);
    } else if (tracking && shared.WroteAs(*tracking, name)) {
        error = {FileError::SameNameWritten, 0};
    }
    if (!error && renameat(folder, temporary.c_str(), folder, name) != 0) error = LastError();
    if (error) unlinkat(folder, temporary.c_str(), 0);
    return error;
}

// `tracking` is given when two names can reach one file in the target folder.
FileError CopyAt(int sourceFolder, const char* sourceName, int targetFolder, const char* name,
                 Shared& shared, const Tracking* tracking = nullptr) {
    // Non-blocking so that a FIFO in place of a file cannot hang the copy.
    Descriptor in(openat(sourceFolder, sourceName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.get() < 0) return LastError();
    struct stat source;
    if (fstat(in.get(), &source) != 0) return LastError();
    if (!S_ISREG(source.st_mode)) return {FileError::NotRegularFile, 0};
    const mode_t mode = source.st_mode & 0777;

    // A new file is written anonymously where the file system can, so that
    // a killed copy leaves nothing behind.
    Descriptor out;
    std::string temporary;
    if (!shared.noAnonymousFiles) {
        out.Reset(openat(targetFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (out.get() < 0 &&
            (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOSYS)) {
            shared.noAnonymousFiles = true;
        } else if (out.get() < 0) {
            return LastError();
        }
    }
    if (out.get() < 0) {
        out.Reset(CreateTemporaryIn(targetFolder, mode, temporary));
        if (out.get() < 0) return LastError();
    }
    const auto discard = [&](FileError error) {
        out.Reset();
        if (!temporary.empty()) unlinkat(targetFolder, temporary.c_str(), 0);
        return error;
    };

    if (const FileError error = CopyContents(in.get(), out.get(), source, shared)) {
        return discard(error);
    }
    if (tracking) shared.Written(*tracking, name);
    if (!temporary.empty()) {
        if (const int error = out.Close()) return discard(SystemError(error));
    }
    return Place(targetFolder, out, temporary, name, source, shared, tracking);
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

// Removes this installer's temporary files left in `folder` by a copy that
// was killed; names of exactly that form only.
void RemoveStaleTemporaries(int folder) {
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) &&
            IsTemporaryName(entry->d_name)) {
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
}

}  // namespace

int OpenFolderAt(int base, const std::string& path) {
    const int fd = openat(base, path.empty() ? "." : path.c_str(), kFolderFlags);
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    // Longer than the system takes at once: one level at a time.
    Descriptor current(openat(base, path[0] == '/' ? "/" : ".", kFolderFlags));
    for (std::size_t begin = 0; current.get() >= 0 && begin < path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin) {
            const std::string level = path.substr(begin, end - begin);
            current.Reset(openat(current.get(), level.c_str(), kFolderFlags));
        }
        begin = end + 1;
    }
    return current.Release();
}

bool CopyFileReplacing(const wxString& from, const wxString& to, wxString* reason) {
    const std::string source = ToFileSystem(from), target = ToFileSystem(to);
    Descriptor sourceFolder(OpenFolderAt(AT_FDCWD, Directory(source)));
    Descriptor targetFolder(OpenFolderAt(AT_FDCWD, Directory(target)));
    Shared shared;
    FileError error;
    if (sourceFolder.get() < 0 || targetFolder.get() < 0) {
        error = LastError();
    } else {
        error = CopyAt(sourceFolder.get(), Base(source).c_str(), targetFolder.get(),
                       Base(target).c_str(), shared);
    }
    if (error && reason) *reason = FileErrorText(error);
    return !error;
}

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
    if (!ProcAvailable()) m_state->shared.noAnonymousFiles = true;
}

TreeCopy::~TreeCopy() = default;

FileError TreeCopy::MakeFolder(NativeStringView relative) {
    State& s = *m_state;
    const std::string key(relative);
    std::string path = key;
    while (!path.empty() && path.back() == '/') path.pop_back();
    bool existed = true;
    if (path.empty() && s.target.get() < 0) {
        // The target itself with every missing level, as its files need it.
        if (const int error = MakeNativeFolderTree(s.targetPath)) return SystemError(error);
        s.target.Reset(OpenFolderAt(AT_FDCWD, s.targetPath));
        if (s.target.get() < 0) return LastError();
        s.targetError = 0;
    } else if (s.target.get() < 0) {
        return SystemError(s.targetError);
    } else if (!path.empty()) {
        int made = mkdirat(s.target.get(), path.c_str(), 0777);
        if (made != 0 && errno == ENAMETOOLONG) {
            Descriptor parent(OpenFolderAt(s.target.get(), Directory(path)));
            if (parent.get() < 0) return LastError();
            made = mkdirat(parent.get(), Base(path).c_str(), 0777);
        }
        if (made != 0 && errno != EEXIST) return LastError();
        existed = made != 0;
    }
    Descriptor folder(OpenFolderAt(s.target.get(), path));
    if (folder.get() < 0) return LastError();
    if (existed) RemoveStaleTemporaries(folder.get());
    // A folder already made under another path is one reached through a
    // link: both paths share one record of the names written.
    struct stat st;
    if (fstat(folder.get(), &st) != 0) return LastError();
    const auto [first, isNew] =
        s.shared.folderKeys.emplace(std::make_pair(st.st_dev, st.st_ino), key);
    const bool folds = FoldsCase(folder.get());
    if (!isNew) {
        s.shared.tracking[first->second] = {first->second, folds};
        s.shared.tracking[key] = {first->second, folds};
    } else if (folds) {
        s.shared.tracking[key] = {key, true};
    }
    return {};
}

struct FolderCopy::State {
    TreeCopy::State& tree;
    std::string path;
    const Tracking* tracking;
    Descriptor source;
    Descriptor target;
    FileError error;
};

FolderCopy::FolderCopy(const TreeCopy& tree, NativeStringView relative)
    : m_state(new State{
          *tree.m_state, std::string(relative), nullptr, Descriptor(), Descriptor(), {}}) {
    State& s = *m_state;
    const std::string& path = s.path;
    const auto tracking = s.tree.shared.tracking.find(path);
    if (tracking != s.tree.shared.tracking.end()) s.tracking = &tracking->second;
    if (s.tree.source.get() < 0) {
        s.error = SystemError(s.tree.sourceError);
    } else if (s.tree.target.get() < 0) {
        s.error = SystemError(s.tree.targetError);
    } else {
        s.source.Reset(OpenFolderAt(s.tree.source.get(), path));
        if (s.source.get() < 0) {
            s.error = LastError();
        } else {
            s.target.Reset(OpenFolderAt(s.tree.target.get(), path));
            if (s.target.get() < 0) s.error = LastError();
        }
    }
}

FolderCopy::~FolderCopy() = default;

FileError FolderCopy::OpenError() const { return m_state->error; }

FileError FolderCopy::Copy(NativeStringView name) {
    State& s = *m_state;
    if (s.error) return s.error;
    const std::string bytes(name);
    return CopyAt(s.source.get(), bytes.c_str(), s.target.get(), bytes.c_str(), s.tree.shared,
                  s.tracking);
}
