#pragma once

// Defined in toolkit/, beside the accessible names.

// Makes a dialog of our own read as an alert, as the system's message boxes
// are: a screen reader then reads its whole text when it appears, not only
// the focused button. `nativeWindow` is wxWindow::GetHandle of the dialog.
void MarkAsAlert(void* nativeWindow);
