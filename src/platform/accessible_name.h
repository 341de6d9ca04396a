#pragma once

#include <wx/string.h>

// Defined in toolkit/, beside the stock labels.

// Gives a control (by its native handle, wxWindow::GetHandle) the name a
// screen reader says for it. GTK's progress bars and other controls
// without a label of their own are otherwise read out without a name.
void SetAccessibleName(void* nativeWindow, const wxString& name);

// Makes a top-level window a screen reader's alert, as the system's own
// message boxes are: a screen reader reads an alert's whole text out when
// it appears, not only the focused button. Named `kind` ("Error",
// "Question") as those boxes are; without one it keeps its title.
void MarkAsAlert(void* nativeWindow, const wxString& kind = wxString());
