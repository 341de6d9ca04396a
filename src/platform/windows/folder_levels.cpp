/*
 * Answers questions about single folders and makes or removes one level at a time, handing back
 * the system's code when a step fails. SystemPath turns a wxString into the extended form, and the
 * other functions pass the path they get to the system as it stands. ReadFolderTimes and
 * PutFolderTimesBack form a pair: the first takes a folder's times, the second restores them.
 */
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
    // Kept now, because the second attribute query below replaces the thread's last error.
    const DWORD error = GetLastError();
    // A file named with a trailing separator is "not found" to Wine and an
    // invalid name to Windows: either way it is a file in a folder's place.
    std::wstring name = path;
    while (name.size() > VolumeLength(name) && name.back() == L'\\') name.pop_back();
    // Nothing was stripped, so a second query would only repeat the first. With `dir\a.txt\` the
    // loop leaves `dir\a.txt`, which is then looked up as a file.
    if (name.size() == path.size()) return error;
    const DWORD file = GetFileAttributesW(name.c_str());
    if (file != INVALID_FILE_ATTRIBUTES && !(file & FILE_ATTRIBUTE_DIRECTORY)) {
        return ERROR_DIRECTORY;
    }
    return error;
}

NativeString SystemPath(const wxString& path) { return ExtendedPath(ToWide(path)); }

std::size_t RootLength(NativeStringView path) { return VolumeLength(std::wstring(path)); }

// FolderError gives 0 only for an existing folder, so a file and an unreadable path both count as
// no.
bool IsNativeFolder(const NativeString& path) { return FolderError(path) == 0; }

Error MakeFolderLevel(const NativeString& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    return Error::System(Error::Operation::MakeFolder, static_cast<long>(GetLastError()));
}

Error RemoveFolderLevel(const NativeString& path) {
    if (RemoveDirectoryW(path.c_str())) return {};
    return Error::System(Error::Operation::MakeFolder, static_cast<long>(GetLastError()));
}

namespace {
// Opening a folder rather than a file needs FILE_FLAG_BACKUP_SEMANTICS; the full sharing mode lets
// others go on using it meanwhile.
HANDLE OpenFolderForTimes(const NativeString& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Joins the two halves unsigned before the cast: high 1 and low 5 give 4294967301. FromTicks
// splits the number the same way, so a round trip loses nothing.
std::int64_t Ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

FILETIME FromTicks(std::int64_t ticks) {
    const auto value = static_cast<std::uint64_t>(ticks);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value & 0xffffffffu);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}
}  // namespace

FolderTimes ReadFolderTimes(const NativeString& path) {
    FolderTimes times;
    const HANDLE folder = OpenFolderForTimes(path, FILE_READ_ATTRIBUTES);
    if (folder == INVALID_HANDLE_VALUE) return times;
    FILETIME access;
    FILETIME written;
    // The creation time is not asked for. `known` is set only here, so a folder that cannot be
    // opened or queried comes back as unknown.
    if (GetFileTime(folder, nullptr, &access, &written)) {
        times.known = true;
        times.access[0] = Ticks(access);
        times.modified[0] = Ticks(written);
    }
    CloseHandle(folder);
    return times;
}

void PutFolderTimesBack(const NativeString& path, const FolderTimes& times) {
    // Unknown times hold nothing worth writing, so the folder is left as it is.
    if (!times.known) return;
    const HANDLE folder = OpenFolderForTimes(path, FILE_WRITE_ATTRIBUTES);
    if (folder == INVALID_HANDLE_VALUE) return;
    const FILETIME access = FromTicks(times.access[0]);
    const FILETIME written = FromTicks(times.modified[0]);
    // The null creation time leaves that one unchanged.
    SetFileTime(folder, nullptr, &access, &written);
    CloseHandle(folder);
}
