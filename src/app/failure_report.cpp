#include "app/failure_report.h"

#include <wx/intl.h>

#include <algorithm>

namespace {
// Enough to tell what went wrong without a box taller than the screen.
constexpr size_t kNamedFailures = 5;

void AppendList(wxString& text, const CopyFailures& failures) {
    const size_t count = failures.size();
    const size_t named = std::min(count, kNamedFailures);
    for (size_t i = 0; i < named; ++i) {
        text << "\n" << failures[i].path << ": " << failures[i].reason;
    }
    if (count > named) {
        text << "\n"
             << wxString::Format(wxPLURAL("and %d more.", "and %d more.", count - named),
                                 static_cast<int>(count - named));
    }
}
}  // namespace

wxString DescribeInstallFailures(const CopyFailures& copyFailures,
                                 const CopyFailures& shortcutFailures) {
    wxString text;
    if (const size_t count = copyFailures.size()) {
        text << wxString::Format(
            wxPLURAL("%d file could not be copied:", "%d files could not be copied:", count),
            static_cast<int>(count));
        AppendList(text, copyFailures);
    }
    if (const size_t count = shortcutFailures.size()) {
        if (!text.empty()) text << "\n\n";
        text << wxString::Format(wxPLURAL("%d menu entry could not be written:",
                                          "%d menu entries could not be written:", count),
                                 static_cast<int>(count));
        AppendList(text, shortcutFailures);
    }
    return text;
}
