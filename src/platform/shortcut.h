#pragma once

#include <wx/string.h>

#include <utility>
#include <vector>

#include "platform/error.h"

// What a menu shortcut shows of itself.
struct ShortcutLabel {
    // Its name as the person reads it now: a shell link's description.
    wxString name;
    // The name a menu shows where it has none in the desktop's language
    // (English), with the translations by language ("de", "zh_CN") for
    // menus that choose by it. Empty: `name` alone.
    wxString untranslated;
    std::vector<std::pair<wxString, wxString>> translations;
    // A picture file the menu shows beside the name; empty for none.
    wxString icon;
};

// The file name extension of a menu shortcut (".lnk", ".desktop").
wxString ShortcutExtension();

// Writes one menu shortcut at `linkPath` + ShortcutExtension() that starts
// `target` in the folder that holds it. Never shows anything.
Error WriteShortcut(const wxString& target, const wxString& linkPath, const ShortcutLabel& label);

// The program the menu shortcut at `linkPath` + ShortcutExtension() starts,
// when the shortcut is of the form WriteShortcut writes: `target` empty for
// any other. A shortcut that is missing or cannot be read is an error.
Error ShortcutTarget(const wxString& linkPath, wxString& target);

// Removes the menu shortcut at `linkPath` + ShortcutExtension().
Error RemoveShortcut(const wxString& linkPath);
