/*
 * Answers whether a folder can be created somewhere by creating one there and removing it again.
 */
#include "platform/folder_probe_windows.h"

#include <windows.h>

#include <cwchar>

bool MayCreateFolderIn(const wxString& folder) {
    if (folder.empty()) return false;
    std::wstring base = folder.ToStdWstring();
    if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        wchar_t name[80];
        // Process id, tick count and attempt make a clash unlikely. Should the name exist, the
        // next attempt changes it; any other error means no at once.
        std::swprintf(name, sizeof name / sizeof name[0], L"ostrel-probe-%lu-%llu-%u",
                      GetCurrentProcessId(), static_cast<unsigned long long>(GetTickCount64()),
                      attempt);
        const std::wstring probe = base + name;
        if (CreateDirectoryW(probe.c_str(), nullptr)) {
            RemoveDirectoryW(probe.c_str());
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}
