/*
 * Walks a tree with opendir and readdir and adds its files to a FileList as paths below the root.
 * Walk::Folder reads one folder into two lists of names, sorts them, recurses into the subfolders
 * and then adds the folder's own files. A folder that cannot be opened is noted in the optional
 * error list and the walk goes on with the next one.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/file_listing.h"
#include "platform/posix_text_freedesktop.h"

namespace {

enum class Kind { Skip, File, Folder };

// Links are followed to files only: a link to a folder could lead back up
// the tree, and the walk must end.
Kind KindOf(DIR* dir, const dirent& entry) {
    unsigned char type = entry.d_type;
    struct stat st;
    // Some file systems do not fill in d_type. The entry is then examined without following it, so
    // that a link to a folder is still seen as a link.
    if (type == DT_UNKNOWN) {
        if (fstatat(dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Skip;
        if (S_ISDIR(st.st_mode)) return Kind::Folder;
        if (S_ISREG(st.st_mode)) return Kind::File;
        if (!S_ISLNK(st.st_mode)) return Kind::Skip;
        type = DT_LNK;
    }
    if (type == DT_DIR) return Kind::Folder;
    if (type == DT_REG) return Kind::File;
    // Flags of 0 follow the link, so its target decides; a dangling link fails here and is
    // skipped.
    if (type == DT_LNK && fstatat(dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
        return Kind::File;
    }
    return Kind::Skip;
}

class Walk {
  public:
    Walk(const wxString& root, FileList& files, std::vector<ListingError>* errors)
        : m_rootText(root), m_root(ToFileSystem(root)), m_files(files), m_errors(errors) {}

    // `relative` is empty or ends with '/'.
    void Folder(const std::string& relative) {
        std::vector<std::string> folders;
        std::vector<std::string> files;
        if (!Read(relative, folders, files)) return;

        // readdir gives no useful order, so sorting by bytes makes the result repeatable.
        // Subfolders come first: "b" and "a/c" are added as "a/c", "b".
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        for (const std::string& name : folders) {
            Folder(relative + name + '/');
        }
        for (const std::string& name : files) {
            m_files.Add(relative + name);
        }
    }

  private:
    // The folder is closed before its subfolders are walked, so the depth
    // of the tree never costs open descriptors.
    bool Read(const std::string& relative, std::vector<std::string>& folders,
              std::vector<std::string>& files) {
        DIR* dir = opendir((m_root + relative).c_str());
        if (!dir) {
            Fail(relative, errno);
            return false;
        }
        for (;;) {
            // readdir returns null both at the end and on an error, and only errno tells them
            // apart. It is reset for each entry because KindOf may have set it.
            errno = 0;
            const dirent* entry = readdir(dir);
            if (!entry) break;
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            switch (KindOf(dir, *entry)) {
                case Kind::Folder:
                    folders.push_back(name);
                    break;
                case Kind::File:
                    // The dot rule holds for files only: ".x/a" is listed, ".a" is not.
                    if (name[0] != '.') files.push_back(name);
                    break;
                case Kind::Skip:
                    break;
            }
        }
        // Kept before closedir, which may change errno.
        const int readError = errno;
        closedir(dir);
        // A read that breaks off is reported, yet the names found so far are still used.
        if (readError != 0) Fail(relative, readError);
        return true;
    }

    void Fail(const std::string& relative, int error) {
        if (m_errors) {
            m_errors->push_back({m_rootText + FromFileSystem(relative.c_str()), ErrorText(error)});
        }
    }

    const wxString m_rootText;
    const std::string m_root;
    FileList& m_files;
    std::vector<ListingError>* m_errors;
};

}  // namespace

int ListFiles(const wxString& folder, FileList& files, std::vector<ListingError>* errors) {
    wxString text = folder;
    if (text.empty() || text.Last() != '/') text += '/';
    const std::size_t before = files.Count();
    Walk(text, files, errors).Folder(std::string());
    return static_cast<int>(files.Count() - before);
}

int ListFiles(const wxString& folder, wxArrayString& files, std::vector<ListingError>* errors) {
    wxString text = folder;
    if (text.empty() || text.Last() != '/') text += '/';
    FileList list;
    // `text` already ends with '/', so it can be put straight in front of each relative path.
    const int added = ListFiles(text, list, errors);
    for (std::size_t i = 0; i < list.Count(); ++i) files.Add(text + list.Text(i));
    return added;
}

wxString FileList::Text(std::size_t i) const {
    // The copy into a std::string supplies the ending null that c_str() needs.
    return FromFileSystem(std::string(Native(i)).c_str());
}
