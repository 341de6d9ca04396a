#pragma once

#include <wx/string.h>

#include <vector>

// Values that would make the installation write outside its folders, or
// name a folder this system forbids outright (Windows' reserved names). Each
// function returns why the value cannot be used, or an empty text when it
// can.

// AppName names the folder made inside the chosen destination and the menu
// entry's file: empty, ".", ".." or a separator would put files elsewhere.
wxString AppNameProblem(const wxString& appName);

// ShortcutPath is the menu folder below the applications folder; several
// levels are fine, an absolute path or a ".." level is not.
wxString ShortcutPathProblem(const wxString& shortcutPath);

// ShortcutPath's levels, as the menu folders are made of them: split at
// either separator the system knows, empty levels left out.
std::vector<wxString> ShortcutPathLevels(const wxString& shortcutPath);
