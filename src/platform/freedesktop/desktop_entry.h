#pragma once

#include <wx/string.h>

#include <string>

#include "platform/shortcut.h"

// The text of a Desktop Entry file that starts `target` in the folder that
// holds it, shown as `label` says; UTF-8.
std::string DesktopEntryText(const wxString& target, const ShortcutLabel& label);

// The program a Desktop Entry file of `text` starts, when its Exec is of
// one of the two forms DesktopEntryText writes (the program quoted alone,
// or through /bin/sh for a path with '%'); empty for anything else.
wxString DesktopEntryTarget(const std::string& text);
