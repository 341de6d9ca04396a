#pragma once

#include <wx/string.h>

// The file name extension of a menu shortcut (".lnk", ".desktop").
wxString ShortcutExtension();

// Writes one menu shortcut at `linkPath` + ShortcutExtension() that starts
// `target` in the folder that holds it. On failure returns false and says
// why in `reason`. Never shows anything.
bool WriteShortcut(const wxString& target, const wxString& linkPath, const wxString& description,
                   wxString* reason);
