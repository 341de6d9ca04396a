#pragma once

#include <wx/string.h>

#include <string>

// Windows paths are UTF-16 and so is wxString here: every conversion below
// is lossless. Paths go to the system in their extended form (\\?\), so
// nothing is cut at MAX_PATH.
std::wstring ToWide(const wxString& text);

// `path` made absolute, with '/' turned into '\' and "." and ".." resolved,
// in the \\?\ form (\\?\UNC\ for a share). Empty stays empty.
std::wstring ExtendedPath(const std::wstring& path);

// How many leading characters of an extended path name its volume
// ("\\?\C:\", "\\?\UNC\server\share\").
std::size_t VolumeLength(const std::wstring& path);
