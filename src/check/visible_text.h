#pragma once

#include <wx/string.h>

// `text` in double quotes, with line breaks, tabs, other control characters,
// quotes and backslashes written as escapes, so that spaces and line breaks
// at either end can be seen and the value stays on one line.
wxString VisibleText(const wxString& text);
