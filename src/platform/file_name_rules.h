#pragma once

#include <wx/string.h>

// Why this platform's file systems refuse `name` as the name of one file or
// folder, or an empty text when they take it.
wxString FileNameProblem(const wxString& name);
