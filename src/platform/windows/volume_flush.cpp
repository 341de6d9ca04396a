#include "platform/volume_flush.h"

#include <windows.h>

#include "windows/wide_paths.h"

// Flushing a whole volume takes administrator rights on Windows. Without
// them, what a person's own program may do: each file directly in `folder`
// is flushed through a handle of its own, and the folder's entries through
// the folder's handle where the system allows it. The volume itself is
// flushed when the rights are there.
Error FlushVolumeOf(const wxString& folder) {
    std::wstring path = ExtendedPath(ToWide(folder));
    while (path.size() > VolumeLength(path) && path.back() == L'\\') path.pop_back();
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    Error failure;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return Error::System(Error::Operation::Open, static_cast<long>(GetLastError()));
    }
    do {
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) continue;
        const HANDLE file = CreateFileW((path + L"\\" + entry.cFileName).c_str(), GENERIC_WRITE,
                                        share, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        if (!FlushFileBuffers(file) && !failure) {
            failure = Error::System(Error::Operation::Write, static_cast<long>(GetLastError()));
        }
        CloseHandle(file);
    } while (FindNextFileW(find, &entry));
    FindClose(find);

    const HANDLE self = CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (self != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(self);
        CloseHandle(self);
    }
    // The volume's root is "\\.\C:"; only an administrator opens it.
    const std::wstring volume = path.substr(0, VolumeLength(path));
    if (volume.size() == 7 && volume[5] == L':') {
        const std::wstring device = L"\\\\.\\" + volume.substr(4, 2);
        const HANDLE whole =
            CreateFileW(device.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
        if (whole != INVALID_HANDLE_VALUE) {
            FlushFileBuffers(whole);
            CloseHandle(whole);
        }
    }
    return failure;
}
