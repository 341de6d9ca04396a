#pragma once

#include <wx/string.h>

#include <vector>

class ConfigLoader;

// A medium for several languages gives a key several times, each element
// marked with xml:lang (or inside an element so marked, as XML inherits it).

// The whole text of the element for `key` that suits the reader, whose
// languages are `candidates` (most wanted first, as UiLanguageCandidates
// gives them): the first element of the first candidate that has one, else
// the first element without a language, else the first of the name. Empty
// when there is none. A document without xml:lang gives what Value gives.
wxString LocalizedValue(const ConfigLoader& loader, const wxString& key,
                        const std::vector<wxString>& candidates);

// The languages the elements of `key` are written in, canonical, in
// document order, each once; elements without a language add nothing.
std::vector<wxString> KeyLanguages(const ConfigLoader& loader, const wxString& key);
