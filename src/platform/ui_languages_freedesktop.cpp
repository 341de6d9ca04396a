#include <wx/arrstr.h>

#include <cstdlib>

#include "platform/ui_languages.h"

namespace {
wxString Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? wxString::FromUTF8(value) : wxString();
}
}  // namespace

// gettext's order: the locale of messages is LC_ALL, else LC_MESSAGES, else
// LANG; unless that is C or POSIX, LANGUAGE's list takes precedence over it.
// Only the variables are read: the process's C locale stays as it is, so
// file names and config.xml are read exactly as without a language.
std::vector<wxString> SystemUiLanguages() {
    wxString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Variable(name);
        if (!locale.empty()) break;
    }
    if (locale.empty() || CanonicalLanguage(locale).empty()) return {};

    std::vector<wxString> languages;
    const wxString list = Variable("LANGUAGE");
    for (const wxString& entry : wxSplit(list, ':', '\0')) {
        if (!entry.empty()) languages.push_back(entry);
    }
    if (languages.empty()) languages.push_back(locale);
    return languages;
}
