#pragma once

#include <wx/string.h>

// Places the program's and the uninstaller's menu shortcuts in the
// `shortcutPath` folder of this user's and all users' menus. False, with
// nothing made, when the menu folders cannot be found. Shortcuts that cannot
// be written are passed over without a word.
bool PlaceShortcuts(const wxString& installFolder, const wxString& programPath,
                    const wxString& appName, const wxString& shortcutPath);
