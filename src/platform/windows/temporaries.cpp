/*
 * Deletes leftover temporary entries, either directly in one folder or in a whole tree. Both
 * searches pick entries by name and hand each match to RemoveTree, which empties a folder depth
 * first before removing it. Nothing is reported: an entry that cannot be deleted stays, and so do
 * the folders above it.
 */
#include "windows/temporaries.h"

#include <windows.h>

#include "system/temporary_name.h"

namespace {
bool IsDots(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}
}  // namespace

void RemoveTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Windows refuses to delete a read-only entry.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    // Listing a link would list its target, and the recursion would delete files outside this
    // tree. RemoveDirectoryW below takes away just the link.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW entry;
        const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                // Following "." or ".." would recurse into this same folder or its parent.
                if (!IsDots(entry.cFileName)) RemoveTree(path + L"\\" + entry.cFileName);
            } while (FindNextFileW(find, &entry));
            // Closed before the folder is removed, since an open search keeps the folder in use.
            FindClose(find);
        }
    }
    RemoveDirectoryW(path.c_str());
}

void RemoveStaleTemporaries(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + TemporaryPrefix() + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // The search pattern can also match an entry's short 8.3 name, so the long name is checked
        // before anything is deleted.
        if (IsTemporaryName(entry.cFileName)) RemoveTree(folder + entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

void RemoveStaleTemporariesBelow(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const DWORD attributes = entry.dwFileAttributes;
        // Tested before the folder case, so a temporary folder is removed whole rather than
        // searched.
        if (IsTemporaryName(entry.cFileName)) {
            RemoveTree(folder + entry.cFileName);
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                   !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !IsDots(entry.cFileName)) {
            RemoveStaleTemporariesBelow(folder + entry.cFileName + L"\\");
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}
