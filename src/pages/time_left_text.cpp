/*
 * Puts a number of seconds into words, with wxPLURAL choosing the plural form.
 */
#include "pages/time_left_text.h"

#include <wx/translation.h>

wxString TimeLeftText(int seconds) {
    if (seconds < 0) return wxString();
    if (seconds >= 60) {
        // Rounds up: 61 seconds give 120 / 60, 2 minutes.
        const int minutes = (seconds + 59) / 60;
        return wxString::Format(wxPLURAL("About %d minute left", "About %d minutes left", minutes),
                                minutes);
    }
    return wxString::Format(wxPLURAL("About %d second left", "About %d seconds left", seconds),
                            seconds);
}
