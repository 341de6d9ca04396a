#pragma once

#include <wx/string.h>

#include <vector>

// The system's list of the user's languages, as it spells them; a C or
// POSIX entry stands for "no translation".
std::vector<wxString> SystemUiLanguages();
