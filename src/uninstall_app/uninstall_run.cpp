/*
 * Takes one uninstallation from the question to the exit status. PrepareUninstall gives either a
 * refusal, which ends the run in an error box, or the config, plan and open tree that the
 * question, the removal and the end box then share. A refusal or any answer but Yes returns before
 * Uninstall is called. The helpers before RunUninstall build the box texts, and ShowOutcome also
 * picks the status from what failed and what was kept.
 */
#include "uninstall_app/uninstall_run.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>

#include "pages/message_box.h"
#include "pages/texts.h"
#include "uninstall/installed_copy.h"
#include "uninstall/uninstaller.h"
#include "uninstall_app/uninstall_texts.h"

namespace {

// Enough to tell what stays without a box taller than the screen.
constexpr std::size_t kNamedEntries = 10;

// The folder as the person knows it: without the separator at its end.
wxString Shown(wxString folder) {
    // The length test keeps a lone "/", which would otherwise become an empty name; "/opt/App/" is
    // shown as "/opt/App".
    if (folder.length() > 1 && (folder.Last() == '/' || folder.Last() == '\\')) folder.RemoveLast();
    return folder;
}

// Entries past kNamedEntries are counted, not named: 13 entries give ten lines and then "and 3
// more."
template <typename Entries, typename Line>
void AppendList(wxString& text, const Entries& entries, Line line) {
    const std::size_t named = std::min(entries.size(), kNamedEntries);
    for (std::size_t i = 0; i < named; ++i) text << "\n" << line(entries[i]);
    if (entries.size() > named) {
        const std::size_t more = entries.size() - named;
        text << "\n"
             << wxString::Format(wxPLURAL("and %d more.", "and %d more.", more),
                                 static_cast<int>(more));
    }
}

// The faults of the list share the text after the switch. None is named there too, so the switch
// covers it without a default.
wxString RefusalText(const UninstallPreparation& ready, const wxString& folder) {
    using Why = UninstallRefusal::Why;
    const UninstallRefusal& refusal = ready.refusal;
    const wxString& app = ready.config.appName;
    switch (refusal.why) {
        case Why::ConfigRefused:
            return wxString::Format(wxGetTranslation(UninstallText::NoUsableConfig), folder);
        case Why::CannotOpen:
            return wxString::Format(wxGetTranslation(UninstallText::CannotOpen), folder,
                                    ErrorText(refusal.error));
        case Why::OnMedium:
            // The folder comes before the name, in the order of the two %s in the text.
            return wxString::Format(wxGetTranslation(UninstallText::OnMedium), folder, app);
        case Why::NotNamedAfterApp:
            return wxString::Format(wxGetTranslation(UninstallText::NotInstalledCopy), folder, app);
        case Why::ListMissing:
        case Why::ListUnreadable:
        case Why::ListMalformed:
        case Why::None:
            break;
    }
    return wxString::Format(wxGetTranslation(UninstallText::NoUsableList), folder);
}

// The end box's text and style; returns the exit status.
int ShowOutcome(const UninstallPreparation& ready, const UninstallResult& result) {
    const wxString& app = ready.config.appName;
    const bool complete = result.failures.empty();
    wxString text = wxString::Format(
        wxGetTranslation(complete ? UninstallText::Removed : UninstallText::NotAllRemoved), app);
    if (!result.failures.empty()) {
        text << "\n\n" << wxGetTranslation(UninstallText::CouldNotRemove);
        AppendList(text, result.failures, [](const CopyFailure& failure) {
            return failure.path + ": " + ErrorText(failure.error);
        });
    }
    if (!result.kept.empty()) {
        text << "\n\n"
             << wxString::Format(wxGetTranslation(UninstallText::Kept), Shown(ready.plan.folder));
        AppendList(text, result.kept, [](const wxString& path) { return path; });
    }
    ShowMessageBox(text, ready.config.caption,
                   wxOK | (complete ? wxICON_INFORMATION : wxICON_ERROR));
    // Failures outrank kept files: with one failure and two kept files the box lists both, but the
    // status is Incomplete.
    if (!complete) return UninstallStatus::Incomplete;
    return result.kept.empty() ? UninstallStatus::Removed : UninstallStatus::Kept;
}

}  // namespace

int RunUninstall(const wxString& folder, const std::vector<wxString>& languages) {
    UninstallPreparation ready = PrepareUninstall(folder, languages);
    if (ready.refusal) {
        // Without a usable config.xml there is no Caption to give the box.
        const wxString caption = ready.config.caption.empty()
                                     ? wxString(wxGetTranslation(Text::ErrorCaption))
                                     : ready.config.caption;
        ShowMessageBox(RefusalText(ready, Shown(folder)), caption, wxOK | wxICON_ERROR);
        return UninstallStatus::Refused;
    }
    const wxString question = wxString::Format(wxGetTranslation(UninstallText::Question),
                                               ready.config.appName, Shown(ready.plan.folder));
    if (ShowMessageBox(question, ready.config.caption, wxYES_NO | wxICON_QUESTION) != wxYES) {
        return UninstallStatus::Declined;
    }
    // Uninstall requires an observer; this one overrides nothing, and the busy cursor is the sign
    // of work in progress.
    class Quiet : public UninstallObserver {
    } observer;
    // Declared outside the block so that it outlives the busy cursor, which must be gone before
    // the end box waits for the person.
    UninstallResult result;
    {
        wxBusyCursor busy;
        result = Uninstall(ready.plan, *ready.tree, observer);
    }
    return ShowOutcome(ready, result);
}
