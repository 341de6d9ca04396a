#include "system/disc_layout.h"

#include <windows.h>

#include "windows/wide_paths.h"

// The order comes from the folders: CDFS and UDF list a disc's entries in
// its own order. Fragment maps would only add a query per file.
bool PhysicalAddresses(const wxString&, const FileList&, std::vector<std::uint64_t>&) {
    return false;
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
