#pragma once

#include <wx/string.h>

#include <string>

// File names are bytes. Names that are not valid UTF-8 survive a round trip
// (their stray bytes travel as private-use characters), so a walk can hand
// every name it read back to the system unchanged.
std::string ToFileSystem(const wxString& path);
wxString FromFileSystem(const char* bytes);
