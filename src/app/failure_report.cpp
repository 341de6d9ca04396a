#include "app/failure_report.h"

#include <wx/intl.h>

#include <algorithm>
#include <limits>

namespace {
// Enough to tell what went wrong without a box taller than the screen.
constexpr size_t kNamedFailures = 5;
constexpr size_t kEvery = std::numeric_limits<size_t>::max();

wxString FailureLine(const CopyFailure& failure) {
    const wxString reason = ErrorText(failure.error);
    if (failure.error.During() == Error::Operation::Read) {
        if (failure.error.Why() == Error::Reason::Damaged) {
            // TRANSLATORS: a line of the end box: a file's path on the
            // medium, then why its content is not the listed one.
            return wxString::Format(wxGetTranslation("%s: damaged, %s"), failure.path, reason);
        }
        // TRANSLATORS: a line of the end box: a file's path on the medium,
        // then the system's reason.
        return wxString::Format(wxGetTranslation("%s: cannot be read (%s)"), failure.path, reason);
    }
    return failure.path + ": " + reason;
}

// The files' list says where the rest is when the box has details; the
// menu entries' list is never long.
enum class Rest { Counted, InDetails };

void AppendList(wxString& text, const CopyFailures& failures, size_t shown, Rest rest) {
    const size_t count = failures.size();
    const size_t named = std::min(count, shown);
    for (size_t i = 0; i < named; ++i) text << "\n" << FailureLine(failures[i]);
    if (count == named) return;
    const int more = static_cast<int>(count - named);
    text << "\n";
    if (rest == Rest::InDetails) {
        text << wxString::Format(wxPLURAL("and %d more, listed in the details.",
                                          "and %d more, listed in the details.", more),
                                 more);
    } else {
        text << wxString::Format(wxPLURAL("and %d more.", "and %d more.", more), more);
    }
}

wxString Describe(const CopyFailures& copyFailures, const CopyFailures& shortcutFailures,
                  size_t shown) {
    wxString text;
    if (const size_t count = copyFailures.size()) {
        text << wxString::Format(
            wxPLURAL("%d file could not be copied:", "%d files could not be copied:", count),
            static_cast<int>(count));
        AppendList(text, copyFailures, shown, Rest::InDetails);
    }
    if (const size_t count = shortcutFailures.size()) {
        if (!text.empty()) text << "\n\n";
        text << wxString::Format(wxPLURAL("%d menu entry could not be written:",
                                          "%d menu entries could not be written:", count),
                                 static_cast<int>(count));
        AppendList(text, shortcutFailures, shown, Rest::Counted);
    }
    return text;
}
}  // namespace

FailureReport DescribeInstallFailures(const CopyFailures& copyFailures,
                                      const CopyFailures& shortcutFailures) {
    FailureReport report;
    report.text = Describe(copyFailures, shortcutFailures, kNamedFailures);
    if (copyFailures.size() > kNamedFailures || shortcutFailures.size() > kNamedFailures) {
        report.details = Describe(copyFailures, shortcutFailures, kEvery);
    }
    return report;
}
