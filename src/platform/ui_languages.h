#pragma once

#include <wx/string.h>

#include <vector>

// The languages the person at the desktop reads, most wanted first, in one
// spelling ("de_AT"), each regional variant followed by its language
// ("de_AT", "de"), as gettext tries them. Empty for the C and POSIX locales
// and when the system names none: then the program speaks English.
std::vector<wxString> UiLanguageCandidates();

// The same order built from the system's own list (tests give their own).
std::vector<wxString> LanguageCandidates(const std::vector<wxString>& systemLanguages);

// "de_AT.UTF-8@euro", "de-at" and "DE_AT" all become "de_AT"; "zh-Hant-TW"
// becomes "zh_TW". Empty for C, POSIX and text that names no language.
wxString CanonicalLanguage(const wxString& tag);

// The first candidate that `available` holds (in any spelling), canonical;
// empty when none does.
wxString FirstAvailableLanguage(const std::vector<wxString>& candidates,
                                const std::vector<wxString>& available);

// The system's list of the user's languages, as it spells them; a C or
// POSIX entry stands for "no translation".
std::vector<wxString> SystemUiLanguages();
