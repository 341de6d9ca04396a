#include "app/failure_report.h"

#include <wx/intl.h>

#include <algorithm>

namespace {
// Enough to tell what went wrong without a box taller than the screen.
constexpr size_t kNamedFailures = 5;
}  // namespace

wxString DescribeCopyFailures(const CopyFailures& failures) {
    const size_t count = failures.size();
    wxString text = wxString::Format(
        wxPLURAL("%d file could not be copied:", "%d files could not be copied:", count),
        static_cast<int>(count));
    const size_t named = std::min(count, kNamedFailures);
    for (size_t i = 0; i < named; ++i) {
        text << "\n" << failures[i].path << ": " << failures[i].reason;
    }
    if (count > named) {
        text << "\n"
             << wxString::Format(wxGetTranslation("and %d more."), static_cast<int>(count - named));
    }
    return text;
}
