#pragma once

#include <wx/string.h>

#include "install/copy_observer.h"
#include "platform/shortcut.h"

// Places the program's and the uninstaller's menu shortcuts in the
// `shortcutPath` folder of this user's and all users' menus. The user's own
// shortcuts that could not be made are added to `userFailures` with the
// reason (when the menus cannot be found at all, or the menu folder cannot
// be made, the reason of that); the all users' ones are passed over
// silently. The uninstaller's entry is named by `uninstaller`; both show
// the medium's icon when the installation has it.
void PlaceShortcuts(const wxString& installFolder, const wxString& programPath,
                    const wxString& appName, const wxString& shortcutPath,
                    CopyFailures& userFailures, const ShortcutLabel& uninstaller = {});
