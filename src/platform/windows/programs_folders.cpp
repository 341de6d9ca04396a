/*
 * Finds the user's and the shared programs folder from the Startup entries in the registry. The
 * user's folder is looked up first, and a failure there ends the search, so `allUsers` is then not
 * filled in.
 */
#include "platform/programs_folders.h"

#include "windows/registry.h"

namespace {

const wchar_t* const kShellFolders =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The programs folder is the parent of the Startup folder. A value without a
// backslash names no folder.
Error ParentOfStartup(HKEY root, const wchar_t* name, wxString& folder) {
    std::wstring startup;
    // ERROR_SUCCESS is 0, so a code that tests true is a failure.
    if (const long code = ReadRegistryText(root, kShellFolders, name, startup)) {
        return Error::System(Error::Operation::Find, code);
    }
    const std::size_t slash = startup.rfind(L'\\');
    // `C:\Menu\Programs\Startup` gives `C:\Menu\Programs`; a backslash at position 0 would leave
    // an empty parent.
    if (slash == std::wstring::npos || slash == 0) {
        return Error::Own(Error::Operation::Find, Error::Reason::NoMenuFolder);
    }
    folder = wxString(startup.substr(0, slash));
    return {};
}

}  // namespace

Error FindProgramsFolders(ProgramsFolders& folders) {
    if (const Error error = ParentOfStartup(HKEY_CURRENT_USER, L"Startup", folders.user)) {
        return error;
    }
    return ParentOfStartup(HKEY_LOCAL_MACHINE, L"Common Startup", folders.allUsers);
}
