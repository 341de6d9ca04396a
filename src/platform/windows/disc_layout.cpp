#include "system/disc_layout.h"

#include <windows.h>
#include <winioctl.h>

#include "windows/first_clusters.h"
#include "windows/wide_paths.h"

namespace {

ClusterAnswer FirstCluster(const std::wstring& path, std::uint64_t& cluster) {
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ClusterAnswer::Nowhere;
    STARTING_VCN_INPUT_BUFFER from = {};
    RETRIEVAL_POINTERS_BUFFER map = {};
    DWORD size = 0;
    // Room for the first extent only: the rest is "more data".
    const BOOL ok = DeviceIoControl(file, FSCTL_GET_RETRIEVAL_POINTERS, &from, sizeof from, &map,
                                    sizeof map, &size, nullptr);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    // No clusters at all: an empty file, or one kept in its entry.
    if (error == ERROR_HANDLE_EOF) return ClusterAnswer::Nowhere;
    if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return ClusterAnswer::Refused;
    // A first extent not on the disc (sparse, or compressed away).
    if (map.ExtentCount == 0 || map.Extents[0].Lcn.QuadPart < 0) return ClusterAnswer::Nowhere;
    cluster = static_cast<std::uint64_t>(map.Extents[0].Lcn.QuadPart);
    return ClusterAnswer::At;
}

}  // namespace

// The files' first clusters where the volume maps them; where it does not
// answer, the folders' own order stands for the disc's (CDFS and UDF list
// a disc's entries in its order).
bool PhysicalAddresses(const wxString& root, const FileList& files,
                       std::vector<std::uint64_t>& addresses, const std::atomic<bool>& stop) {
    const std::wstring base = ExtendedPath(ToWide(root));
    return FirstClusters(
        files.Count(),
        [&](std::size_t i, std::uint64_t& cluster) {
            // Once stopped the volume is taken to tell nothing.
            if (stop.load(std::memory_order_relaxed)) return ClusterAnswer::Refused;
            std::wstring path = base;
            if (!path.empty() && path.back() != L'\\') path += L'\\';
            path.append(files.Native(i));
            return FirstCluster(path, cluster);
        },
        addresses);
}

void ReadFolderOrder(const wxString& folder, std::vector<NativeString>& names) {
    std::wstring pattern = ExtendedPath(ToWide(folder));
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") names.emplace_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}
