#pragma once

#include <wx/string.h>

// wxMessageBox, with the buttons in the user's language on every system:
// same text, caption, style and answers (wxYES, wxNO, wxOK, wxCANCEL).
int ShowMessageBox(const wxString& message, const wxString& caption, long style);
