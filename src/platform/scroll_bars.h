#pragma once

// Defined in toolkit/, beside the stock labels.

// Makes the scroll bars of a window that scrolls (given by its native
// handle, wxWindow::GetHandle) stay drawn. GTK's overlay bars show only
// while the pointer is over them, so a text that scrolls looked like a text
// cut off at its last visible line; Windows draws its bars anyway.
void KeepScrollBarsShown(void* nativeWindow);
