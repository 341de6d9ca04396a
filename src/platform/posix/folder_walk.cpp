/*
 * Walks a folder tree depth first and records it in a FileList. Each folder is read in full and
 * sorted, its subfolders are walked, and only then are its own files added. A folder that cannot
 * be opened still gets its BeginFolder, BeginFiles and EndFiles calls, so it appears with no
 * files. Skipped entries and failures go to the report's optional lists, and the walk carries on.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "posix/file_system_text.h"
#include "system/folder_walk.h"

namespace {

enum class Kind { File, Folder, Skipped };

// One folder's entries, names packed into one buffer so that a large folder
// costs no allocation per name.
struct Entries {
    std::string names;
    // Offsets rather than views, because `names` may move as it grows. Reading "b" and then
    // "notes" stores {0, 1} and {1, 5}.
    std::vector<std::pair<std::size_t, std::size_t>> folders;  // offset, length
    std::vector<std::pair<std::size_t, std::size_t>> files;

    std::string_view Name(const std::pair<std::size_t, std::size_t>& at) const {
        return std::string_view(names).substr(at.first, at.second);
    }
    // Reorders the pairs only; the text stays put. The comparison is by byte, so "B" sorts before
    // "a" whatever the locale.
    void Sort(std::vector<std::pair<std::size_t, std::size_t>>& list) const {
        std::sort(list.begin(), list.end(),
                  [this](const auto& a, const auto& b) { return Name(a) < Name(b); });
    }
};

class Walk {
  public:
    Walk(const wxString& root, FileList& files, const ListingReport& report)
        : m_rootText(root), m_files(files), m_report(report) {}

    void Top() {
        const int fd =
            open(ToFileSystem(m_rootText).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        const std::size_t top = m_files.BeginFolder(std::string(), FileList::kNoFolder);
        if (fd < 0) {
            Unreadable(std::string(), Error::Operation::Open, errno);
            m_files.BeginFiles(top);
            m_files.EndFiles(top);
            return;
        }
        Folder(fd, top);
    }

  private:
    // Walks the folder open as `fd` (and closes it): subfolders first, then
    // its own files. Descriptors stay open down the current branch only.
    void Folder(int fd, std::size_t index) {
        // On success the stream owns `fd` and closedir closes it; on failure `fd` is still ours to
        // close.
        DIR* dir = fdopendir(fd);
        if (!dir) {
            Unreadable(m_files.FolderPath(index), Error::Operation::Open, errno);
            close(fd);
            m_files.BeginFiles(index);
            m_files.EndFiles(index);
            return;
        }
        Entries entries;
        Read(dir, index, entries);
        entries.Sort(entries.folders);
        entries.Sort(entries.files);

        const std::string relative = m_files.FolderPath(index);
        for (const auto& at : entries.folders) {
            const std::string name(entries.Name(at));
            // Folder paths end in a slash and the root's is empty, so "src/" and "posix" give
            // "src/posix/".
            const std::string path = relative + name + '/';
            // Opening relative to the parent avoids resolving the whole path again. O_NOFOLLOW
            // makes the open fail if the entry has become a link since it was read.
            const int child = openat(dirfd(dir), name.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
            const std::size_t childIndex = m_files.BeginFolder(path, index);
            if (child < 0) {
                Unreadable(path, Error::Operation::Open, errno);
                m_files.BeginFiles(childIndex);
                m_files.EndFiles(childIndex);
                continue;
            }
            Folder(child, childIndex);
        }
        // Must wait until the last subfolder, since each openat above goes through this stream's
        // descriptor.
        closedir(dir);

        m_files.BeginFiles(index);
        std::string path = relative;
        for (const auto& at : entries.files) {
            // Cuts the previous file's name off, so one string serves the whole list.
            path.resize(relative.size());
            path.append(entries.Name(at));
            m_files.Add(path);
        }
        m_files.EndFiles(index);
    }

    void Read(DIR* dir, std::size_t index, Entries& entries) {
        for (;;) {
            // readdir returns null both at the end and on failure, and only errno tells them
            // apart. It is cleared on every pass because KindOf may have set it. Entries read
            // before a failure are kept.
            errno = 0;
            const dirent* entry = readdir(dir);
            if (!entry) break;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            const Kind kind = KindOf(dir, *entry, index);
            if (kind == Kind::Skipped) continue;
            auto& list = kind == Kind::Folder ? entries.folders : entries.files;
            const std::size_t length = strlen(name);
            // The offset is the buffer's size before the append, so this line has to come first.
            list.emplace_back(entries.names.size(), length);
            entries.names.append(name, length);
        }
        if (errno != 0) Unreadable(m_files.FolderPath(index), Error::Operation::List, errno);
    }

    // Folders are walked whatever their names; other hidden entries are
    // left out before anything is asked about them. Links are followed to
    // files only: a link to a folder could lead back up the tree.
    Kind KindOf(DIR* dir, const dirent& entry, std::size_t index) {
        unsigned char type = entry.d_type;
        struct stat st;
        // Some file systems do not fill in d_type; the entry itself is then examined, without
        // following a link.
        if (type == DT_UNKNOWN) {
            if (fstatat(dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return Skip(index, entry, SkipReason::Unreadable, errno);
            }
            // DT_FIFO stands here for every remaining type, all of which end as NotRegularFile.
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : DT_FIFO;
        }
        if (type == DT_DIR) return Kind::Folder;
        // The place of this test matters: a folder ".git" has already returned and is walked,
        // while a link ".profile" is reported as Hidden without its target being looked up.
        if (entry.d_name[0] == '.') return Skip(index, entry, SkipReason::Hidden);
        if (type == DT_REG) return Kind::File;
        if (type != DT_LNK) return Skip(index, entry, SkipReason::NotRegularFile);
        // Flags of 0 follow the link, so `st` now describes the target.
        if (fstatat(dirfd(dir), entry.d_name, &st, 0) != 0) {
            const int error = errno;
            // A dangling or looping link points at no file at all.
            if (error == ENOENT || error == ELOOP || error == ENOTDIR) {
                return Skip(index, entry, SkipReason::NotRegularFile);
            }
            return Skip(index, entry, SkipReason::Unreadable, error);
        }
        if (S_ISREG(st.st_mode)) return Kind::File;
        if (S_ISDIR(st.st_mode)) return Skip(index, entry, SkipReason::LinkToFolder);
        return Skip(index, entry, SkipReason::NotRegularFile);
    }

    // A `code` of 0 means a deliberate omission and leaves the Error empty. Returning
    // Kind::Skipped lets KindOf report and answer in one statement.
    Kind Skip(std::size_t index, const dirent& entry, SkipReason reason, int code = 0) {
        if (m_report.skipped) {
            const std::string relative = m_files.FolderPath(index) + entry.d_name;
            const Error error = code != 0 ? Error::System(Error::Operation::Open, code) : Error();
            m_report.skipped->push_back(
                {m_rootText + FromFileSystem(relative.c_str()), reason, error});
        }
        return Kind::Skipped;
    }

    // Used for folders that cannot be opened or fully listed, which go on both lists; a single
    // entry that fails in KindOf goes on `skipped` alone. An empty `relative` means the root.
    void Unreadable(const std::string& relative, Error::Operation during, int code) {
        const wxString path = m_rootText + FromFileSystem(relative.c_str());
        const Error error = Error::System(during, code);
        if (m_report.errors) m_report.errors->push_back({path, error});
        if (m_report.skipped) m_report.skipped->push_back({path, SkipReason::Unreadable, error});
    }

    // Put before relative paths with no separator added, so the root has to end in a slash for
    // reported paths to come out right.
    const wxString m_rootText;
    FileList& m_files;
    const ListingReport& m_report;
};

}  // namespace

void WalkFolder(const wxString& root, FileList& files, const ListingReport& report) {
    // The Walk lasts only for this call, so the references it holds stay valid.
    Walk(root, files, report).Top();
}
