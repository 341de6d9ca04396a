#pragma once

#include <wx/string.h>

#include "platform/error.h"

// The file name extension of a menu shortcut (".lnk", ".desktop").
wxString ShortcutExtension();

// Writes one menu shortcut at `linkPath` + ShortcutExtension() that starts
// `target` in the folder that holds it. Never shows anything.
Error WriteShortcut(const wxString& target, const wxString& linkPath, const wxString& description);
