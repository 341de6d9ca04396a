#include "platform/programs_folders.h"

#include "windows/registry.h"

namespace {

const wchar_t* const kShellFolders =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The programs folder is the parent of the Startup folder. A value without a
// backslash names no folder and counts as a key that cannot be read.
bool ParentOfStartup(HKEY root, const wchar_t* name, wxString& folder) {
    std::wstring startup;
    if (!ReadRegistryText(root, kShellFolders, name, startup)) return false;
    const std::size_t slash = startup.rfind(L'\\');
    if (slash == std::wstring::npos || slash == 0) return false;
    folder = wxString(startup.substr(0, slash));
    return true;
}

}  // namespace

bool FindProgramsFolders(ProgramsFolders& folders) {
    return ParentOfStartup(HKEY_CURRENT_USER, L"Startup", folders.user) &&
           ParentOfStartup(HKEY_LOCAL_MACHINE, L"Common Startup", folders.allUsers);
}
