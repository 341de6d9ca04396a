/*
 * Converts text and paths to the wide forms Win32 calls take, and error codes to readable text.
 */
#include "platform/wide_paths_windows.h"

#include <windows.h>
#include <wx/log.h>

std::wstring ToWide(const wxString& text) { return text.ToStdWstring(); }

std::wstring ExtendedPath(const std::wstring& path) {
    if (path.empty() || path.rfind(L"\\\\?\\", 0) == 0) return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD needed =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (needed == 0) return path;
        // On success the length returned leaves out the nul, so it is below the buffer's size;
        // otherwise it is the size needed, nul included, and the loop tries again with that.
        if (needed < full.size()) {
            full.resize(needed);
            break;
        }
        full.resize(needed);
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        // \\.\ device paths stay as they are; \\server\share gets the UNC form.
        if (full.rfind(L"\\\\.\\", 0) == 0) return full;
        // Dropping the two leading backslashes turns \\server\share into \\?\UNC\server\share.
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

wxString ErrorText(unsigned long error) { return wxSysErrorMsgStr(error); }
