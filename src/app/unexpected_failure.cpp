#include "app/unexpected_failure.h"

#include <wx/translation.h>

#include <exception>
#include <new>

#include "pages/message_box.h"
#include "pages/texts.h"
#include "platform/quick_exit.h"

namespace {
// %s is one of the two reasons below, or the system's own words.
const char* const kUnexpectedFailure =
    wxTRANSLATE("An unexpected error has ended the setup program:\n%s");
const char* const kOutOfMemory = wxTRANSLATE("There is not enough memory.");
const char* const kUnknownCause = wxTRANSLATE("The cause is not known.");

wxString Reason() {
    if (!std::current_exception()) return wxGetTranslation(kUnknownCause);
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return wxGetTranslation(kOutOfMemory);
    } catch (const std::exception& e) {
        const wxString what = wxString::FromUTF8(e.what());
        return what.empty() ? wxString(wxGetTranslation(kUnknownCause)) : what;
    } catch (...) {
        return wxGetTranslation(kUnknownCause);
    }
}
}  // namespace

void EndOnUnexpectedFailure(const wxString& caption, int status) {
    try {
        ShowMessageBox(wxString::Format(wxGetTranslation(kUnexpectedFailure), Reason()),
                       caption.empty() ? wxString(wxGetTranslation(Text::CreateCaption)) : caption,
                       wxOK | wxICON_ERROR);
    } catch (...) {
        // Short of memory even for the box: the status still tells.
    }
    // Nothing of the program is in a state worth tearing down; a copy not
    // committed is swept by the next installation into the same place.
    QuickExit(status);
}
