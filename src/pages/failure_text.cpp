/*
 * Puts the translated sentence on one line and "path: reason" below it.
 */
#include "pages/failure_text.h"

#include <wx/translation.h>

wxString DescribeFailure(const char* sentence, const wxString& path, const Error& error) {
    return wxGetTranslation(sentence) + "\n" + path + ": " + ErrorText(error);
}
