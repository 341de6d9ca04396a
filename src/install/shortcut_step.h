#pragma once

#include <wx/string.h>

#include "install/copy_observer.h"

// Places the program's and the uninstaller's menu shortcuts in the
// `shortcutPath` folder of this user's and all users' menus. False, with
// nothing made, when the menu folders cannot be found. The user's own
// shortcuts that could not be made are added to `userFailures` (when
// given), with the reason; the all users' ones are passed over silently.
bool PlaceShortcuts(const wxString& installFolder, const wxString& programPath,
                    const wxString& appName, const wxString& shortcutPath,
                    CopyFailures* userFailures);
