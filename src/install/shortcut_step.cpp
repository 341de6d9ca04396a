#include "install/shortcut_step.h"

#include "config/medium_names.h"
#include "platform/file_facts.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "platform/programs_folders.h"
#include "platform/shortcut.h"
#include "platform/volume_flush.h"

namespace {
// The shortcut's file name, the same in every language.
const char* const kUninstallName = "Uninstall";
}  // namespace

void PlaceShortcuts(const wxString& installFolder, const wxString& programPath,
                    const wxString& appName, const wxString& shortcutPath,
                    CopyFailures& userFailures, const ShortcutLabel& uninstallerLabel) {
    const wxString sep(PathSeparator());
    const wxString names[] = {appName, kUninstallName};
    ShortcutLabel labels[] = {ShortcutLabel{appName, {}, {}, {}}, uninstallerLabel};
    // A plan made without the person's language.
    if (labels[1].name.empty()) labels[1].name = "Uninstall " + appName;
    // The installed copy: the medium's may be gone with the disc.
    const wxString icon = installFolder + MediumName::Icon;
    if (LookAtFile(icon).kind == FileFacts::Kind::Regular) {
        for (ShortcutLabel& label : labels) label.icon = icon;
    }
    ProgramsFolders programs;
    if (const Error error = FindProgramsFolders(programs)) {
        for (const wxString& name : names) {
            userFailures.push_back({shortcutPath + sep + name + ShortcutExtension(), error});
        }
        return;
    }

    struct Menu {
        wxString folder;
        bool own;  // the user's: a shortcut lost there is reported
        Error folderError;
    };
    Menu menus[] = {{programs.user + sep + shortcutPath, true, Error()},
                    {programs.allUsers + sep + shortcutPath, false, Error()}};
    const wxString uninstaller = installFolder + MediumName::Uninstaller;
    const wxString targets[] = {programPath, uninstaller};
    for (Menu& menu : menus) menu.folderError = MakeFolderTree(menu.folder);
    // Program entries first, then the uninstallers', as the menus show them.
    for (int entry = 0; entry < 2; ++entry) {
        for (const Menu& menu : menus) {
            const wxString link = menu.folder + sep + names[entry];
            // A folder that could not be made is the reason its entries
            // are missing, rather than the write's own "no such folder".
            Error error = WriteShortcut(targets[entry], link, labels[entry]);
            if (error && menu.folderError) error = menu.folderError;
            if (error && menu.own) userFailures.push_back({link + ShortcutExtension(), error});
        }
    }
    // The entries are on disk before the person is told they are there; the
    // all users' ones go unmentioned, as when they cannot be written.
    for (const Menu& menu : menus) {
        const Error error = FlushVolumeOf(menu.folder);
        if (error && menu.own && !menu.folderError) userFailures.push_back({menu.folder, error});
    }
}
