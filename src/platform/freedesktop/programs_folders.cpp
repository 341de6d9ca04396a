/*
 * Finds the menu folders of the user and of all users from the XDG variables, with fallbacks. Only
 * the user's can be missing, and then `folders` is left as it was.
 */
#include "platform/programs_folders.h"

#include <stdlib.h>
#include <wx/tokenzr.h>

#include "freedesktop/environment.h"
#include "posix/file_system_text.h"

namespace {

wxString UserDataFolder() {
    const wxString dataHome = AbsolutePathFromEnvironment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME comes back empty, so it counts as unset and HOME is tried.
    if (!dataHome.empty()) return dataHome;
    const wxString home = AbsolutePathFromEnvironment("HOME");
    return home.empty() ? wxString() : JoinPath(home, ".local/share");
}

wxString SystemDataFolder() {
    const char* dirs = getenv("XDG_DATA_DIRS");
    if (dirs) {
        // Empty entries are skipped by the tokenizer and relative ones by the check below:
        // "::share:/usr/share/" gives "/usr/share".
        wxStringTokenizer entries(FromFileSystem(dirs), ":", wxTOKEN_STRTOK);
        while (entries.HasMoreTokens()) {
            const wxString entry = AbsolutePathOrEmpty(entries.GetNextToken());
            if (!entry.empty()) return entry;
        }
    }
    return "/usr/local/share";
}

}  // namespace

Error FindProgramsFolders(ProgramsFolders& folders) {
    const wxString user = UserDataFolder();
    // Nothing the system could say: no usable HOME or XDG_DATA_HOME.
    if (user.empty()) return Error::Own(Error::Operation::Find, Error::Reason::NoMenuFolder);
    folders.user = JoinPath(user, "applications");
    folders.allUsers = JoinPath(SystemDataFolder(), "applications");
    return {};
}
