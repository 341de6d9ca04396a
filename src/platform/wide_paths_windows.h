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

// The system's text for a Win32 error code or an HRESULT.
wxString ErrorText(unsigned long error);

// Makes `path` with every missing level. Returns 0 when it is a folder
// afterwards, otherwise a Win32 error code.
unsigned long MakeNativeFolderTree(const std::wstring& path);

// 0 when `path` is a folder, otherwise why not.
unsigned long FolderError(const std::wstring& path);
bool CopyNativeFile(const std::wstring& source, const std::wstring& target, wxString* reason);
