#pragma once

#include <wx/string.h>

#include <string>

// The text of a Desktop Entry file that starts `target` in the folder that
// holds it, shown as `name`; UTF-8.
std::string DesktopEntryText(const wxString& target, const wxString& name);
