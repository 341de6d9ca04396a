/*
 * Turns the verdict on the medium's file list into a yes or no for the installation. The list read
 * ahead is judged against the files already walked, or the source is judged from scratch when
 * there is no such reading. The accepting states settle the plan's list and return at once; the
 * refusing ones leave it alone and only compose a text, which the single box at the end shows.
 */
#include "pages/medium_list_box.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>

#include "install/medium_list_verdict.h"
#include "pages/message_box.h"
#include "pages/texts.h"
#include "platform/path_separator.h"

namespace {
// As the end box: enough to tell what is wrong, in a box that fits.
constexpr std::size_t kNamed = 5;

// Eight entries give "and 3 more." on a line of its own; five or fewer give nothing.
wxString AndMore(std::size_t count) {
    if (count <= kNamed) return wxString();
    const int more = static_cast<int>(count - kNamed);
    return "\n" + wxString::Format(wxPLURAL("and %d more.", "and %d more.", more), more);
}
}  // namespace

bool ConfirmMediumList(InstallPlan& plan, const wxString& caption,
                       std::future<MediumListFile> ahead, const FileList& walked) {
    MediumListVerdict verdict;
    {
        wxBusyCursor busy;
        // Here get waits for a reading still under way and throws whatever that threw.
        verdict = ahead.valid() ? JudgeMediumList(ahead.get(), walked)
                                : JudgeMediumList(WithTrailingSeparator(plan.source));
    }
    wxString text;
    switch (verdict.state) {
        case MediumListVerdict::State::NoList:
            // Finish can be pressed again after a refusal for space, so a list from the earlier
            // pass may still be here.
            plan.list.reset();
            return true;
        case MediumListVerdict::State::Complete:
            plan.list = verdict.list;
            return true;
        case MediumListVerdict::State::Unreadable:
            text = wxGetTranslation(Text::ListUnreadable);
            if (verdict.error) text << "\n" << ErrorText(verdict.error);
            break;
        case MediumListVerdict::State::Malformed: {
            wxString lines;
            const auto& numbers = verdict.malformedLines;
            for (std::size_t i = 0; i < std::min(numbers.size(), kNamed); ++i) {
                if (i > 0) lines << ", ";
                lines << numbers[i];
            }
            text = wxString::Format(wxGetTranslation(Text::ListMalformed), lines) +
                   AndMore(numbers.size());
            break;
        }
        case MediumListVerdict::State::Incomplete:
            // With the break before each name, this one leaves an empty line under the sentence.
            text = wxGetTranslation(Text::ListedFilesMissing) + "\n";
            for (std::size_t i = 0; i < std::min(verdict.missing.size(), kNamed); ++i) {
                text << "\n" << verdict.missing[i];
            }
            text << AndMore(verdict.missing.size());
            break;
    }
    ShowMessageBox(text, caption, wxOK | wxICON_ERROR);
    return false;
}
