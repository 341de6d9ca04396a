#include "platform/file_facts.h"

#include <windows.h>

#include "windows/wide_paths.h"

std::uint64_t QuickFileSize(const wxString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ExtendedPath(ToWide(path)).c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

FileFacts LookAtFile(const wxString& path) {
    FileFacts facts;
    // Opened, not looked up by name: a link leads to what it names, as the
    // copy follows it.
    const HANDLE handle = CreateFileW(ExtendedPath(ToWide(path)).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
    // What the file takes: a sparse or compressed file's allocation is less
    // than its size.
    FILE_STANDARD_INFO standard{};
    const bool allocation =
        known && GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard);
    if (!known) {
        facts.error = Error::System(Error::Operation::Open, static_cast<long>(GetLastError()));
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        return facts;
    }
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        facts.kind = FileFacts::Kind::Folder;
    } else if (type == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)) {
        facts.kind = FileFacts::Kind::Regular;
        // Windows has no permission that makes a file a program.
        facts.executable = true;
        facts.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
        facts.allocated =
            allocation ? static_cast<std::uint64_t>(standard.AllocationSize.QuadPart) : facts.size;
    } else {
        facts.kind = FileFacts::Kind::Other;
    }
    return facts;
}
