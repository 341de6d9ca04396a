#pragma once

#include <wx/string.h>

// "About 3 minutes left", "About 40 seconds left" for the seconds a copy
// has left (as TimeLeft gives them: whole minutes from a minute on);
// nothing for a negative figure, which is no estimate.
wxString TimeLeftText(int seconds);
