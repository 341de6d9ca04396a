#include "install/shortcut_step.h"

#include <wx/log.h>

#include "install/ostrel_copier.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "platform/programs_folders.h"
#include "platform/shortcut.h"

namespace {
const char* const kUninstaller = "Uninstall.exe";
const char* const kUninstallName = "Uninstall";
}  // namespace

bool OstrelCopier::CreateShortcut(wxString target, wxString linkPath, wxString description) {
    return WriteShortcut(target, linkPath, description, nullptr);
}

bool PlaceShortcuts(const wxString& installFolder, const wxString& programPath,
                    const wxString& appName, const wxString& shortcutPath) {
    ProgramsFolders programs;
    if (!FindProgramsFolders(programs)) return false;

    const wxString sep(PathSeparator());
    const wxString userFolder = programs.user + sep + shortcutPath;
    const wxString allUsersFolder = programs.allUsers + sep + shortcutPath;
    const wxString uninstaller = installFolder + kUninstaller;

    for (const wxString& folder : {userFolder, allUsersFolder}) {
        if (!MakeFolderTree(folder)) wxLogDebug("Couldnt create dir %s", folder);
        OstrelCopier::CreateShortcut(programPath, folder + sep + appName, appName);
    }
    for (const wxString& folder : {userFolder, allUsersFolder}) {
        OstrelCopier::CreateShortcut(uninstaller, folder + sep + kUninstallName, kUninstallName);
    }
    return true;
}
