#include "platform/volume.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include "platform/folders.h"
#include "platform/path_separator.h"
#include "system/folder_levels.h"
#include "system/temporary_name.h"
#include "system/volume.h"

wxString DeepestExistingFolder(const wxString& path) {
    if (path.empty()) return wxString();
    wxString folder = path;
    if (!wxIsAbsolutePath(folder)) folder = WithTrailingSeparator(wxGetCwd()) + folder;
    // "/" is a separator on every system, the system's own as well.
    const wxString separators = wxString("/") + PathSeparator();
    // Named as people write a folder: no separator at the end, unless it
    // makes the root ("/", "C:\").
    const auto trim = [&separators](wxString& text) {
        const std::size_t last = text.find_last_not_of(separators);
        if (last == wxString::npos) {
            text.Truncate(1);
        } else if (text[last] != ':') {
            text.Truncate(last + 1);
        } else if (last + 1 < text.length()) {
            text.Truncate(last + 2);
        }
    };
    trim(folder);
    while (!FolderExists(folder)) {
        const std::size_t cut = folder.find_last_of(separators);
        // A root that does not exist (a drive without a disc) ends it.
        if (cut == wxString::npos || cut + 1 >= folder.length()) return wxString();
        folder.Truncate(cut + 1);
        trim(folder);
    }
    return folder;
}

VolumeFacts AskVolume(const wxString& folder) { return AskNativeVolume(SystemPath(folder)); }

Error TryWritingIn(const wxString& folder) {
    const NativeString target = SystemPath(folder);
    NativeString base = target;
    if (base.empty() || base.back() != kNativeSeparator) base += kNativeSeparator;
    // The folder may hold an earlier installation, which a cancelled one
    // must leave exactly as it was: its times too.
    const FolderTimes times = ReadFolderTimes(target);
    // A name already taken is tried again; any other failure is the answer.
    Error error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const NativeString probe = base + TemporaryName();
        error = MakeFolderLevel(probe);
        if (!error) {
            error = RemoveFolderLevel(probe);
            PutFolderTimesBack(target, times);
            return error;
        }
        if (!error.Is(kAlreadyExistsCode)) return error;
    }
    return error;
}
