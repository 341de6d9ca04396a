/*
 * Creates and checks folders through extended paths. MakeNativeFolderTree trims the path, lets
 * MakeLevels create what is missing and then checks the result, which alone decides success.
 */
#include <windows.h>

#include "platform/folders.h"
#include "platform/wide_paths_windows.h"

namespace {

bool IsFolder(const std::wstring& extended) { return FolderError(extended) == 0; }

bool Fail(wxString* reason, DWORD error) {
    if (reason) *reason = ErrorText(error);
    return false;
}

// Creates the missing levels of an extended path, parents first. Returns 0
// or the last error met.
DWORD MakeLevels(const std::wstring& extended) {
    // Ends the recursion at the deepest level that exists.
    if (IsFolder(extended)) return 0;
    const std::size_t slash = extended.rfind(L'\\');
    // \\?\ (4 characters) and the volume itself are never created.
    if (slash != std::wstring::npos && slash > 4) {
        const std::wstring parent = extended.substr(0, slash);
        // For \\?\C:\a\b the parent \\?\C:\a is handled first; its own parent \\?\C: ends with a
        // colon and is left alone. A parent's error is dropped, because creating the child then
        // fails with an error of its own.
        if (parent.back() != L':') MakeLevels(parent);
    }
    if (CreateDirectoryW(extended.c_str(), nullptr)) return 0;
    const DWORD error = GetLastError();
    // A file of that name gives this code too; the caller's folder check tells the two apart.
    return error == ERROR_ALREADY_EXISTS ? 0 : error;
}

}  // namespace

bool MakeFolder(const wxString& path, wxString* reason) {
    if (path.empty()) return Fail(reason, ERROR_PATH_NOT_FOUND);
    if (CreateDirectoryW(ExtendedPath(ToWide(path)).c_str(), nullptr)) return true;
    return Fail(reason, GetLastError());
}

bool MakeFolderTree(const wxString& path, wxString* reason) {
    const DWORD error = MakeNativeFolderTree(ToWide(path));
    return error == 0 ? true : Fail(reason, error);
}

// Returns 0 for a folder, the system's error when the attributes cannot be read, and
// ERROR_DIRECTORY for anything else that exists.
unsigned long FolderError(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
}

unsigned long MakeNativeFolderTree(const std::wstring& path) {
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    std::wstring extended = ExtendedPath(path);
    while (extended.size() > 4 && extended.back() == L'\\' &&
           extended[extended.size() - 2] != L':') {
        extended.pop_back();
    }
    const DWORD error = MakeLevels(extended);
    if (IsFolder(extended)) return 0;
    return error != 0 ? error : ERROR_DIRECTORY;
}

bool FolderExists(const wxString& path) {
    return !path.empty() && IsFolder(ExtendedPath(ToWide(path)));
}
