/*
 * Walks the text one character at a time and builds the quoted copy; characters with a short
 * escape have their own case, and the default branch takes the other control characters.
 */
#include "check/visible_text.h"

wxString VisibleText(const wxString& text) {
    wxString out = "\"";
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        switch (c.GetValue()) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                // Two hex digits are enough, as no value above 0x7f gets an escape: 0x01 becomes
                // \x01, while a space is copied as it is.
                if (c.GetValue() < 0x20 || c.GetValue() == 0x7f) {
                    out += wxString::Format("\\x%02x", static_cast<unsigned>(c.GetValue()));
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}
