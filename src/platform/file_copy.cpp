/*
 * Words a FileError for the user: the system's message for its codes, a translated CopyText for
 * the other kinds.
 */
#include "platform/file_copy.h"

#include <wx/log.h>

wxString FileErrorText(const FileError& error) {
    switch (error.kind) {
        case FileError::None:
            return wxString();
        case FileError::System:
            // Only this kind reads `code`; the others ignore it.
            return wxSysErrorMsgStr(static_cast<unsigned long>(error.code));
        case FileError::NotRegularFile:
            return wxGetTranslation(CopyText::NotRegularFile);
        case FileError::ChangedSize:
            return wxGetTranslation(CopyText::ChangedSize);
        case FileError::SameNameWritten:
            return wxGetTranslation(CopyText::SameNameWritten);
    }
    return wxString();
}
