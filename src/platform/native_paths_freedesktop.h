#pragma once

#include <wx/string.h>

#include <string>

// The file operations on paths already in the file system's own form, so
// that a copy of many files converts each path only once.
bool MakeNativeFolderTree(std::string path, wxString* reason);
bool CopyNativeFile(const std::string& source, const std::string& target, wxString* reason);
