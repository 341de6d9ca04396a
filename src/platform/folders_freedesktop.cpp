/*
 * Creates and checks folders with mkdir and stat, giving failures as errno values or their text.
 */
#include <errno.h>
#include <sys/stat.h>

#include "platform/folders.h"
#include "platform/native_paths_freedesktop.h"
#include "platform/posix_text_freedesktop.h"

namespace {
// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& bytes) {
    struct stat st;
    return stat(bytes.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

bool MakeFolder(const wxString& path, wxString* reason) {
    if (mkdir(ToFileSystem(path).c_str(), 0777) == 0) return true;
    if (reason) *reason = ErrorText(errno);
    return false;
}

bool MakeFolderTree(const wxString& path, wxString* reason) {
    const int error = MakeNativeFolderTree(ToFileSystem(path));
    if (error != 0 && reason) *reason = ErrorText(error);
    return error == 0;
}

int MakeNativeFolderTree(std::string bytes) {
    while (bytes.size() > 1 && bytes.back() == '/') bytes.pop_back();
    if (bytes.empty() || IsFolder(bytes)) return 0;

    int lastError = 0;
    // Starting at 1 passes over a leading '/': "/a/b" tries "/a", then "/a/b". A failure does not
    // stop the loop, since a level that cannot be made may still be there.
    for (std::size_t end = bytes.find('/', 1);; end = bytes.find('/', end + 1)) {
        const std::string level = bytes.substr(0, end);
        if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) lastError = errno;
        if (end == std::string::npos) break;
    }
    if (IsFolder(bytes)) return 0;
    // ENOTDIR covers the case where mkdir met only EEXIST but the last level is not a folder.
    return lastError != 0 ? lastError : ENOTDIR;
}

bool FolderExists(const wxString& path) { return IsFolder(ToFileSystem(path)); }
