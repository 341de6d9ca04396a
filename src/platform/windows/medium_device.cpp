/*
 * Finds out whether a folder lies on an optical medium or on a device that pays for seeking. The
 * folder is first reduced to the root of its volume, which the drive type, the file system and the
 * device query then work from. A question that gets no answer leaves its fact at the default.
 */
#include "platform/medium_device.h"

#include <windows.h>
#include <winioctl.h>

#include <string>

#include "windows/wide_paths.h"

namespace {

// Whether the volume's device says it pays for seeking; false when it does
// not answer (older systems, network drives).
bool SeekPenalty(const std::wstring& volumeRoot) {
    // "C:\" -> "\\.\C:": the volume itself, opened to query, not to read.
    if (volumeRoot.size() < 2 || volumeRoot[1] != L':') return false;
    const std::wstring device = L"\\\\.\\" + volumeRoot.substr(0, 2);
    HANDLE handle = CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    STORAGE_PROPERTY_QUERY query = {};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR answer = {};
    DWORD size = 0;
    const BOOL ok = DeviceIoControl(handle, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                    &answer, sizeof answer, &size, nullptr);
    CloseHandle(handle);
    // A shorter answer would not have filled in the whole descriptor, so it counts as no penalty.
    return ok && size >= sizeof answer && answer.IncursSeekPenalty;
}

}  // namespace

MediumDevice ProbeMediumDevice(const wxString& folder) {
    MediumDevice facts;
    wchar_t root[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(ToWide(folder).c_str(), root, MAX_PATH)) return facts;
    if (GetDriveTypeW(root) == DRIVE_CDROM) facts.optical = true;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    // A disc file system marks the medium as optical even where the drive type does not.
    if (GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH)) {
        const std::wstring type = fileSystem;
        if (type == L"CDFS" || type == L"UDF") facts.optical = true;
    }
    // An optical medium is already settled, so its device is not queried.
    if (!facts.optical) facts.rotational = SeekPenalty(root);
    return facts;
}
