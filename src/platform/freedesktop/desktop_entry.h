#pragma once

#include <wx/string.h>

#include <string>

#include "platform/shortcut.h"

// The text of a Desktop Entry file that starts `target` in the folder that
// holds it, shown as `label` says; UTF-8.
std::string DesktopEntryText(const wxString& target, const ShortcutLabel& label);
