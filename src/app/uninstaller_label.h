#pragma once

#include <wx/string.h>

#include "platform/shortcut.h"

// The uninstaller's menu entry for `appName`: "Uninstall <appName>" in the
// person's language, in English for menus of other languages, and in every
// language Ostrel speaks, so that a menu read in another one names it too.
ShortcutLabel UninstallerLabel(const wxString& appName);
