/*
 * Turns an Error into the text a user reads, from the system's messages or the translation
 * catalogue, looked up at each call.
 */
#include "platform/error.h"

#include <wx/log.h>
#include <wx/translation.h>

wxString ErrorText(const Error& error) {
    switch (error.Why()) {
        case Error::Reason::None:
            return wxString();
        case Error::Reason::System:
            // wxWidgets takes code 0 to mean the last system error, so a System error must carry
            // its real code.
            return wxSysErrorMsgStr(static_cast<unsigned long>(error.Code()));
        case Error::Reason::NotRegularFile:
            return wxGetTranslation("Not a regular file");
        case Error::Reason::ChangedSize:
            return wxGetTranslation("The file changed size while it was copied");
        case Error::Reason::SameNameWritten:
            return wxGetTranslation("another file of the medium has the same name here");
        case Error::Reason::NoMenuFolder:
            return wxGetTranslation("the menu folder cannot be found");
        case Error::Reason::Damaged:
            return wxGetTranslation("its content differs from the medium's list (SHA256SUMS)");
    }
    // Reached only by a value outside the enumeration.
    return wxString();
}
