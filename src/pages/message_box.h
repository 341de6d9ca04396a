#pragma once

#include <wx/string.h>

class wxWindow;

// wxMessageBox, with the buttons in the user's language on every system:
// same text, caption, style and answers (wxYES, wxNO, wxOK, wxCANCEL).
// `parent` is the window the box belongs to and comes back to, when it is
// not the wizard (the progress dialog).
int ShowMessageBox(const wxString& message, const wxString& caption, long style,
                   wxWindow* parent = nullptr);

// ShowMessageBox with a details area under the text that the person opens,
// holding `details`; without details, the plain box.
int ShowDetailedBox(const wxString& message, const wxString& details, const wxString& caption,
                    long style, wxWindow* parent = nullptr);

// A box with three answers of our own wording, for wxYES, wxNO and wxCANCEL
// in that order; `style` adds the icon. Returns wxYES, wxNO or wxCANCEL.
// With `checkBox`, the box also holds a check box of that text, unticked,
// and `checked` receives whether it was ticked.
int ShowChoiceBox(const wxString& message, const wxString& caption, long style, const wxString& yes,
                  const wxString& no, const wxString& cancel, wxWindow* parent = nullptr,
                  const wxString& checkBox = wxString(), bool* checked = nullptr);
