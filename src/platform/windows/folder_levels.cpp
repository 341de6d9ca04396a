#include "windows/folder_levels.h"

#include <windows.h>

#include "system/folder_levels.h"
#include "windows/wide_paths.h"

const long kAlreadyExistsCode = ERROR_ALREADY_EXISTS;
const long kNoSuchFolderCode = ERROR_PATH_NOT_FOUND;
const long kNotAFolderCode = ERROR_DIRECTORY;

unsigned long FolderError(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
    }
    const DWORD error = GetLastError();
    // A file named with a trailing separator is "not found" to Wine and an
    // invalid name to Windows: either way it is a file in a folder's place.
    std::wstring name = path;
    while (name.size() > VolumeLength(name) && name.back() == L'\\') name.pop_back();
    if (name.size() == path.size()) return error;
    const DWORD file = GetFileAttributesW(name.c_str());
    if (file != INVALID_FILE_ATTRIBUTES && !(file & FILE_ATTRIBUTE_DIRECTORY)) {
        return ERROR_DIRECTORY;
    }
    return error;
}

NativeString SystemPath(const wxString& path) { return ExtendedPath(ToWide(path)); }

std::size_t RootLength(NativeStringView path) { return VolumeLength(std::wstring(path)); }

bool IsNativeFolder(const NativeString& path) { return FolderError(path) == 0; }

Error MakeFolderLevel(const NativeString& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    return Error::System(Error::Operation::MakeFolder, static_cast<long>(GetLastError()));
}

Error RemoveFolderLevel(const NativeString& path) {
    if (RemoveDirectoryW(path.c_str())) return {};
    return Error::System(Error::Operation::MakeFolder, static_cast<long>(GetLastError()));
}
