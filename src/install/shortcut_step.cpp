#include "install/shortcut_step.h"

#include <wx/log.h>

#include "config/medium_names.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "platform/programs_folders.h"
#include "platform/shortcut.h"
#include "platform/volume_flush.h"

namespace {
const char* const kUninstallName = "Uninstall";
}  // namespace

bool PlaceShortcuts(const wxString& installFolder, const wxString& programPath,
                    const wxString& appName, const wxString& shortcutPath,
                    CopyFailures* userFailures) {
    const wxString sep(PathSeparator());
    ProgramsFolders programs;
    if (!FindProgramsFolders(programs)) {
        if (userFailures) {
            for (const wxString& name : {appName, wxString(kUninstallName)}) {
                userFailures->push_back(
                    {shortcutPath + sep + name + ShortcutExtension(),
                     Error::Own(Error::Operation::Find, Error::Reason::NoMenuFolder)});
            }
        }
        return false;
    }

    struct Menu {
        wxString folder;
        bool own;  // the user's: a shortcut lost there is reported
    };
    const Menu menus[] = {{programs.user + sep + shortcutPath, true},
                          {programs.allUsers + sep + shortcutPath, false}};
    const wxString uninstaller = installFolder + MediumName::Uninstaller;
    const auto place = [&](const Menu& menu, const wxString& target, const wxString& name) {
        const wxString link = menu.folder + sep + name;
        const Error error = WriteShortcut(target, link, name);
        if (error && menu.own && userFailures) {
            userFailures->push_back({link + ShortcutExtension(), error});
        }
    };

    for (const Menu& menu : menus) {
        if (MakeFolderTree(menu.folder)) wxLogDebug("Couldnt create dir %s", menu.folder);
        place(menu, programPath, appName);
    }
    for (const Menu& menu : menus) {
        place(menu, uninstaller, kUninstallName);
    }
    // The entries are on disk before the person is told they are there.
    for (const Menu& menu : menus) FlushVolumeOf(menu.folder);
    return true;
}
