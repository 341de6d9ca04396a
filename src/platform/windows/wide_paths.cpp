/*
 * Converts paths to wide strings and to the extended form, and measures the volume part of an
 * extended path. VolumeLength recognises just the prefixes that ExtendedPath writes, so a path
 * goes through ExtendedPath first.
 */
#include "windows/wide_paths.h"

#include <windows.h>

#include <algorithm>

std::wstring ToWide(const wxString& text) { return text.ToStdWstring(); }

std::wstring ExtendedPath(const std::wstring& path) {
    if (path.empty() || path.rfind(L"\\\\?\\", 0) == 0) return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD needed =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // A path the system cannot resolve is handed back unchanged, leaving the caller's own file
        // call to fail on it.
        if (needed == 0) return path;
        // On success the length excludes the terminating null; when the buffer is too small it
        // includes it. A 300-character result first returns 301, and the second pass, with 301
        // characters, returns 300 and fits.
        if (needed < full.size()) {
            full.resize(needed);
            break;
        }
        full.resize(needed);
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        // \\.\ device paths stay as they are; \\server\share gets the UNC form.
        if (full.rfind(L"\\\\.\\", 0) == 0) return full;
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

std::size_t VolumeLength(const std::wstring& path) {
    const std::wstring unc = L"\\\\?\\UNC\\";
    if (path.rfind(unc, 0) == 0) {
        // The server and the share are one root together.
        std::size_t end = path.find(L'\\', unc.size());
        if (end != std::wstring::npos) end = path.find(L'\\', end + 1);
        return end == std::wstring::npos ? path.size() : end + 1;
    }
    const std::wstring drive = L"\\\\?\\";
    if (path.rfind(drive, 0) == 0 && path.size() >= drive.size() + 2 &&
        path[drive.size() + 1] == L':') {
        // Counts the separator when there is one: "\\?\C:\dir" gives 7, a bare "\\?\C:" gives 6.
        return std::min(path.size(), drive.size() + 3);
    }
    return 0;
}
