/*
 * Identifies a file or folder by its volume's serial number and its index there, so that two
 * spellings of one path give equal identities; `identity` is written only on success.
 */
#include "windows/file_identity.h"

#include <windows.h>

#include <cstdint>

bool IdentityOf(const std::wstring& path, FolderIdentity& identity) {
    // Access 0 is enough to ask for metadata, and without FILE_FLAG_BACKUP_SEMANTICS a folder
    // cannot be opened.
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!ok) return false;
    identity = {info.dwVolumeSerialNumber,
                static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}
