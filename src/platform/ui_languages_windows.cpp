#include <windows.h>

#include "platform/ui_languages.h"

// The user's display languages as set in Windows' settings ("de-DE", then
// any fallbacks the user added); Wine takes them from LANG.
std::vector<wxString> SystemUiLanguages() {
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) {
        return {};
    }
    std::wstring buffer(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size)) {
        return {};
    }
    // A list of texts, each ended by a nul, the list by a second one.
    std::vector<wxString> languages;
    for (const wchar_t* entry = buffer.c_str(); *entry; entry += wcslen(entry) + 1) {
        languages.emplace_back(entry);
    }
    return languages;
}
