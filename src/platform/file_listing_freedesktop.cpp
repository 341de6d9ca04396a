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
    if (type == DT_UNKNOWN) {
        if (fstatat(dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Skip;
        if (S_ISDIR(st.st_mode)) return Kind::Folder;
        if (S_ISREG(st.st_mode)) return Kind::File;
        if (!S_ISLNK(st.st_mode)) return Kind::Skip;
        type = DT_LNK;
    }
    if (type == DT_DIR) return Kind::Folder;
    if (type == DT_REG) return Kind::File;
    if (type == DT_LNK && fstatat(dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
        return Kind::File;
    }
    return Kind::Skip;
}

class Walk {
  public:
    Walk(wxArrayString& files, std::vector<ListingError>* errors)
        : m_files(files), m_errors(errors) {}

    int added() const { return m_added; }

    // `bytes` and `text` name the same folder and both end with '/'.
    void Folder(const std::string& bytes, const wxString& text) {
        std::vector<std::string> folders;
        std::vector<std::string> files;
        if (!Read(bytes, text, folders, files)) return;

        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        for (const std::string& name : folders) {
            Folder(bytes + name + '/', text + FromFileSystem(name.c_str()) + '/');
        }
        for (const std::string& name : files) {
            m_files.Add(text + FromFileSystem(name.c_str()));
            ++m_added;
        }
    }

  private:
    // The folder is closed before its subfolders are walked, so the depth
    // of the tree never costs open descriptors.
    bool Read(const std::string& bytes, const wxString& text, std::vector<std::string>& folders,
              std::vector<std::string>& files) {
        DIR* dir = opendir(bytes.c_str());
        if (!dir) {
            Fail(text, errno);
            return false;
        }
        for (;;) {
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
                    if (name[0] != '.') files.push_back(name);
                    break;
                case Kind::Skip:
                    break;
            }
        }
        const int readError = errno;
        closedir(dir);
        if (readError != 0) Fail(text, readError);
        return true;
    }

    void Fail(const wxString& text, int error) {
        if (m_errors) m_errors->push_back({text, ErrorText(error)});
    }

    wxArrayString& m_files;
    std::vector<ListingError>* m_errors;
    int m_added = 0;
};

}  // namespace

int ListFiles(const wxString& folder, wxArrayString& files, std::vector<ListingError>* errors) {
    wxString text = folder;
    if (text.empty() || text.Last() != '/') text += '/';
    Walk walk(files, errors);
    walk.Folder(ToFileSystem(text), text);
    return walk.added();
}
