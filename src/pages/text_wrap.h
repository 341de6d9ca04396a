#pragma once

#include <wx/string.h>

#include <functional>

// `text` broken into lines no wider than `width`, as `measure` gives a
// line's width: at spaces where it can, inside a word longer than a whole
// line where it must. The text's own line breaks stay; every character
// but the spaces that became breaks is kept.
wxString WrapText(const wxString& text, int width,
                  const std::function<int(const wxString&)>& measure);
