// Every call below is relative to a descriptor of a folder reached from the
// installed folder without following a link (O_NOFOLLOW on each level), and
// each level is checked to be on the folder's own file system: a link or a
// mount point the person made inside it leads nowhere.

#include "platform/installed_tree.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "posix/descriptor.h"
#include "posix/file_system_text.h"

namespace {

// Used where a folder's entries are read: listing needs a descriptor opened for reading, which
// O_PATH does not give.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// O_PATH needs no read permission on the folder itself, yet the descriptor serves as a base for
// openat, fstatat and unlinkat and can be given to fstat.
constexpr int kLevelFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An inode number is unique within one file system, so the device has to match too.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Error Failed(Error::Operation during, int code) { return Error::System(during, code); }

class PosixInstalledTree : public InstalledTree {
  public:
    // Takes ownership of both descriptors; the caller must have released them, as Open does.
    PosixInstalledTree(int parent, int folder, const struct stat& identity,
                       InstalledTreeFacts facts, std::string name)
        : m_parent(parent),
          m_folder(folder),
          m_identity(identity),
          m_facts(std::move(facts)),
          m_name(std::move(name)) {}

    InstalledTreeFacts Facts() const override { return m_facts; }

    // Walks down one level per slash: for "lib/x/a.so" it opens "lib", then "x" inside it, and
    // hands "a.so" to RemoveFile. Missing, NotAsListed and Changed come back with an empty error;
    // Unreadable and NotRemovable carry the system's code.
    ListedFileState RemoveIfListed(const std::string& path, const Sha256Digest& digest,
                                   Error& error) override {
        error = Error();
        Descriptor level;
        int folder = m_folder.get();
        std::size_t begin = 0;
        for (std::size_t slash; (slash = path.find('/', begin)) != std::string::npos;
             begin = slash + 1) {
            const std::string name = path.substr(begin, slash - begin);
            // The openat call is evaluated before Reset is entered, so `folder` still names the
            // open descriptor of the level above while the next one is opened.
            level.Reset(openat(folder, name.c_str(), kLevelFlags));
            if (level.get() < 0) return Unreached(errno, error);
            struct stat st;
            if (fstat(level.get(), &st) != 0) {
                error = Failed(Error::Operation::Open, errno);
                return ListedFileState::Unreadable;
            }
            if (st.st_dev != m_identity.st_dev) return ListedFileState::NotAsListed;
            folder = level.get();
        }
        return RemoveFile(folder, path.substr(begin).c_str(), digest, error);
    }

    // Empties the tree from below but leaves the installed folder itself, which RemoveWhenEmpty
    // takes away through its parent. The result holds what stays, and is empty when nothing does.
    std::vector<LeftEntry> RemoveEmptyFolders() override {
        std::vector<LeftEntry> left;
        Sweep(m_folder.get(), std::string(), left);
        // readdir gives entries in no set order; sorting makes the result the same from run to
        // run.
        std::sort(left.begin(), left.end(),
                  [](const LeftEntry& a, const LeftEntry& b) { return a.path < b.path; });
        return left;
    }

    // True means the name is gone, also when it was gone before the call. False with an empty
    // error means the folder still holds something or the name now leads to another folder; false
    // with an error is a system failure.
    bool RemoveWhenEmpty(Error& error) override {
        error = Error();
        struct stat st;
        // The name may have been given to another folder meanwhile.
        if (fstatat(m_parent.get(), m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return true;
            error = Failed(Error::Operation::Open, errno);
            return false;
        }
        if (!SameFile(st, m_identity)) return false;
        if (unlinkat(m_parent.get(), m_name.c_str(), AT_REMOVEDIR) == 0) return true;
        if (errno != ENOTEMPTY && errno != EEXIST) error = Failed(Error::Operation::Place, errno);
        return false;
    }

    // Follows links, so a path that reaches the installed folder through a link matches as well. A
    // path that cannot be looked up does not match.
    bool IsThisFolder(const wxString& path) const override {
        struct stat st;
        return stat(ToFileSystem(path).c_str(), &st) == 0 && SameFile(st, m_identity);
    }

  private:
    // Turns the errno of a failed lookup or open into a state, for folder levels and for the file
    // itself; `error` is set just for the codes that are neither absence nor a wrong kind of
    // entry.
    static ListedFileState Unreached(int code, Error& error) {
        if (code == ENOENT) return ListedFileState::Missing;
        // A link (O_NOFOLLOW), or something that is not a folder.
        if (code == ELOOP || code == ENOTDIR) return ListedFileState::NotAsListed;
        error = Failed(Error::Operation::Open, code);
        return ListedFileState::Unreadable;
    }

    ListedFileState RemoveFile(int folder, const char* name, const Sha256Digest& digest,
                               Error& error) {
        struct stat before;
        if (fstatat(folder, name, &before, AT_SYMLINK_NOFOLLOW) != 0)
            return Unreached(errno, error);
        // Looked at before it is opened: a device or a FIFO is never opened.
        if (!S_ISREG(before.st_mode) || before.st_dev != m_identity.st_dev) {
            return ListedFileState::NotAsListed;
        }
        // O_NONBLOCK keeps the open from waiting should a FIFO have taken the name since the look
        // above, and O_NOCTTY keeps a terminal from becoming the controlling one.
        Descriptor file(
            openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.get() < 0) return Unreached(errno, error);
        struct stat opened;
        // Ties the descriptor to the entry whose type and device were checked; without it, those
        // checks could belong to a file replaced in between.
        if (fstat(file.get(), &opened) != 0 || !SameFile(opened, before)) {
            return ListedFileState::NotAsListed;
        }
        // The digest arrives in m_digest, which is renewed just on success, so a failed read has
        // to return before the comparison.
        if ((error = DigestOf(file.get(), m_buffer))) return ListedFileState::Unreadable;
        if (m_digest != digest) return ListedFileState::Changed;
        // The name still leads to the file that was read.
        struct stat now;
        if (fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, opened)) {
            return ListedFileState::NotAsListed;
        }
        if (unlinkat(folder, name, 0) != 0) {
            if (errno == ENOENT) return ListedFileState::Missing;
            error = Failed(Error::Operation::Place, errno);
            return ListedFileState::NotRemovable;
        }
        return ListedFileState::Removed;
    }

    // Reads to the end in pieces of up to 128 KiB: a file of 300000 bytes typically comes as
    // 131072, 131072 and 37856 bytes, then 0. An empty file gets the digest of no data.
    Error DigestOf(int fd, std::vector<unsigned char>& buffer) {
        buffer.resize(std::size_t{1} << 17);
        for (;;) {
            const ssize_t got = read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                // Saved first, since the calls that follow may change errno.
                const int code = errno;
                m_hash.Finish();  // starts afresh for the next file
                return Failed(Error::Operation::Read, code);
            }
            if (got == 0) break;
            m_hash.Add(buffer.data(), static_cast<std::size_t>(got));
        }
        m_digest = m_hash.Finish();
        return {};
    }

    // Removes the empty folders below `folder` (whose path below the
    // installed folder is `prefix`), deepest first; adds what stays.
    void Sweep(int folder, const std::string& prefix, std::vector<LeftEntry>& left) {
        // Paths are relative to the installed folder. Folders are added with a trailing slash,
        // other entries without, so "lib/" is a folder and "lib" a file or a link.
        const auto leave = [&](const std::string& path, Error error = {}) {
            left.push_back({FromFileSystem(path.c_str()), error});
        };
        // The names are gathered and the listing closed before anything is removed, so the folder
        // does not change under readdir and no listing stays open during the recursion.
        std::vector<std::pair<std::string, bool>> entries;  // name, a folder
        {
            // fdopendir takes over its descriptor and closedir closes it, while `folder` is still
            // needed for the openat and unlinkat calls below.
            const int copy = dup(folder);
            DIR* listing = copy < 0 ? nullptr : fdopendir(copy);
            if (!listing) {
                const int code = errno;
                if (copy >= 0) close(copy);
                leave(prefix, Failed(Error::Operation::List, code));
                return;
            }
            // The copy shares the descriptor's place in the folder.
            rewinddir(listing);
            errno = 0;
            while (const dirent* entry = readdir(listing)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..") continue;
                bool isFolder = entry->d_type == DT_DIR;
                // Some file systems do not fill in d_type. The lookup does not follow links, so a
                // link to a folder counts as an entry that stays, as does one whose lookup fails.
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat st;
                    isFolder = fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                               S_ISDIR(st.st_mode);
                }
                entries.emplace_back(name, isFolder);
            }
            const int code = errno;
            closedir(listing);
            if (code != 0) leave(prefix, Failed(Error::Operation::List, code));
        }
        for (const auto& [name, isFolder] : entries) {
            const std::string path = prefix + name;
            if (!isFolder) {
                leave(path);
                continue;
            }
            Descriptor child(openat(folder, name.c_str(), kFolderFlags));
            if (child.get() < 0) {
                // A folder that became a link meanwhile is kept as a link.
                if (errno == ELOOP || errno == ENOTDIR)
                    leave(path);
                else if (errno != ENOENT)
                    leave(path + '/', Failed(Error::Operation::List, errno));
                continue;
            }
            struct stat st;
            if (fstat(child.get(), &st) != 0 || st.st_dev != m_identity.st_dev) {
                // A mount point: what it holds is not the installation's.
                leave(path + '/');
                continue;
            }
            // The child is swept before its own removal is tried, so nested empty folders go in
            // one pass: with "a/b/" and nothing else, "b" is removed inside "a", and then "a" is
            // empty too.
            Sweep(child.get(), path + '/', left);
            child.Reset();
            // A folder that is not empty gets no entry of its own, as the sweep inside it adds
            // what it found staying there.
            if (unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY &&
                errno != EEXIST && errno != ENOENT) {
                leave(path + '/', Failed(Error::Operation::Place, errno));
            }
        }
    }

    Descriptor m_parent;
    Descriptor m_folder;
    // Taken from the open folder in Open. Its device is the one every level and file must be on;
    // device and inode together tell whether a name still leads to this folder.
    struct stat m_identity;
    InstalledTreeFacts m_facts;
    std::string m_name;
    Sha256 m_hash;
    Sha256Digest m_digest{};
    std::vector<unsigned char> m_buffer;
};

}  // namespace

// `tree` is assigned just on success; on failure it keeps what it held.
Error InstalledTree::Open(const wxString& path, std::unique_ptr<InstalledTree>& tree) {
    std::string native = ToFileSystem(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    // "/opt/app" splits into "/opt" and "app", "/app" into "/" and "app", and a bare "app" into
    // "." and "app".
    const std::size_t slash = native.rfind('/');
    std::string parentPath = slash == std::string::npos ? "." : native.substr(0, slash);
    if (parentPath.empty()) parentPath = "/";
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.empty()) name = ".";  // "/" itself: its own parent

    // Links on the way to the installed folder are followed; the folder's own name, opened next,
    // must not be a link.
    Descriptor parent(open(parentPath.c_str(), kLevelFlags & ~O_NOFOLLOW));
    if (parent.get() < 0) return Failed(Error::Operation::Open, errno);
    Descriptor folder(openat(parent.get(), name.c_str(), kFolderFlags));
    if (folder.get() < 0) return Failed(Error::Operation::Open, errno);
    struct stat self;
    struct stat above;
    if (fstat(folder.get(), &self) != 0 || fstat(parent.get(), &above) != 0) {
        return Failed(Error::Operation::Open, errno);
    }
    InstalledTreeFacts facts;
    // A device other than the parent's marks a mount point; "/" is its own parent, so there the
    // two are the same file.
    facts.fileSystemRoot = self.st_dev != above.st_dev || SameFile(self, above);
    struct statvfs volume;
    // When the volume cannot be queried, the folder counts as writable.
    facts.readOnly = fstatvfs(folder.get(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
    facts.name = FromFileSystem(name.c_str());
    facts.parent = FromFileSystem(parentPath.c_str());
    tree = std::make_unique<PosixInstalledTree>(parent.Release(), folder.Release(), self,
                                                std::move(facts), std::move(name));
    return {};
}
