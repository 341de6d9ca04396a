#pragma once

// Makes the window toolkit's own stock labels (the "Cancel", "Yes", "No"
// and "OK" of buttons and message boxes that the toolkit draws itself)
// follow the program's translation lookup instead of the C library's
// locale, which the program leaves alone. Call once, before any window.
void FollowTranslationsInStockLabels();

// Whether a message box must be given its buttons' labels for them to be in
// the user's language (GTK's own labels follow the C library's locale);
// Windows labels them itself, in its own language.
bool MessageBoxesNeedLabels();
