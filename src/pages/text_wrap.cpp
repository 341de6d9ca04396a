/*
 * Wraps greedily by the widths the caller's measure returns: WrapText keeps the existing line
 * breaks, blank lines included, WrapParagraph fills lines word by word, and BreakWord splits a
 * word too wide for a line of its own.
 */
#include "pages/text_wrap.h"

#include <wx/tokenzr.h>

namespace {
// A word wider than the column: as many characters a line as fit, at least
// one, so that no line is cut off at the column's edge.
void BreakWord(const wxString& word, int width, const std::function<int(const wxString&)>& measure,
               wxString& out, wxString& line) {
    for (const wxUniChar c : word) {
        const wxString longer = line + c;
        if (!line.empty() && measure(longer) > width) {
            out << line << "\n";
            line = c;
        } else {
            line = longer;
        }
    }
}

wxString WrapParagraph(const wxString& paragraph, int width,
                       const std::function<int(const wxString&)>& measure) {
    wxString out;
    wxString line;
    // Empty tokens keep doubled spaces inside a line: "a" and an empty word give "a ", to which
    // the next word adds its own space. Leading spaces vanish, since an empty line takes no
    // separator.
    wxStringTokenizer words(paragraph, " ", wxTOKEN_RET_EMPTY_ALL);
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        const wxString longer = line.empty() ? word : line + " " + word;
        if (measure(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.empty()) {
            out << line << "\n";
            line.clear();
        }
        if (measure(word) <= width) {
            line = word;
        } else {
            // The line is empty here, and the word's last piece stays in it, so the next word can
            // still join that piece.
            BreakWord(word, width, measure, out, line);
        }
    }
    return out + line;
}
}  // namespace

wxString WrapText(const wxString& text, int width,
                  const std::function<int(const wxString&)>& measure) {
    wxString out;
    wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    bool first = true;
    while (paragraphs.HasMoreTokens()) {
        if (!first) out << "\n";
        first = false;
        out << WrapParagraph(paragraphs.GetNextToken(), width, measure);
    }
    return out;
}
