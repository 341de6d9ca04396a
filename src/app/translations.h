#pragma once

#include <wx/string.h>

#include <utility>
#include <vector>

// The languages the program has catalogues for, canonical ("de", "zh_CN").
std::vector<wxString> CatalogueLanguages();

// Makes the translation lookup answer in the first of `candidates` that the
// program has catalogues for, Ostrel's and the toolkit's, both read from
// inside the program. English candidates and no match leave the texts as
// written. The C library's locale is not touched. Returns the language
// chosen, or empty for English.
wxString SetUpTranslations(const std::vector<wxString>& candidates);

// `text`'s translation in every catalogue of Ostrel's that has one, by
// language, whatever language the lookup answers in.
std::vector<std::pair<wxString, wxString>> EveryTranslation(const char* text);
