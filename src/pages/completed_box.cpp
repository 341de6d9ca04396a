/*
 * Builds the closing dialog and acts on its answer. ShowCompletedBox composes the text from the
 * plan and asks first whether the program can be started; if not, an empty label tells the
 * constructor to leave the check box out. Once the modal loop ends, the choice is read from the
 * dialog, and a failed start gets a box of its own.
 */
#include "pages/completed_box.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "pages/failure_text.h"
#include "pages/message_box.h"
#include "pages/texts.h"
#include "platform/accessible_name.h"
#include "platform/path_separator.h"
#include "platform/start_as_person.h"

namespace {
// The application's name inside a label, where '&' marks a mnemonic.
wxString Literal(const wxString& text) {
    wxString escaped = text;
    // "R&D" becomes "R&&D", which the label draws as "R&D".
    escaped.Replace("&", "&&");
    return escaped;
}

// The install folder as a person reads it, without the final separator.
wxString ShownFolder(const InstallPlan& plan) {
    wxString folder = InstallFolder(plan);
    // With '/' as the separator, "/opt/App/" is shown as "/opt/App", but a lone "/" stays, as
    // nothing would be left of it. The length test also keeps Last away from an empty string.
    if (folder.length() > 1 && folder.Last() == PathSeparator()) folder.RemoveLast();
    return folder;
}
}  // namespace

CompletedBox::CompletedBox(const wxString& message, const wxString& caption,
                           const wxString& startLabel)
    : wxDialog(nullptr, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_message(message) {
    const int gap = FromDIP(12);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, wxString());
    // Paths may hold '&', which a label would take for a mnemonic.
    text->SetLabelText(message);
    column->Add(text);
    // Without a label m_start stays null, which both getters test for.
    if (!startLabel.empty()) {
        m_start = new wxCheckBox(this, kStartId, startLabel);
        m_start->SetValue(true);
        column->Add(m_start, 0, wxTOP, gap);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(
        new wxStaticBitmap(this, wxID_ANY,
                           wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_MESSAGE_BOX)),
        0, wxRIGHT, gap);
    row->Add(column, 1, wxEXPAND);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(row, 1, wxEXPAND | wxALL, gap);
    // The toolkit may return no sizer where it makes no buttons.
    if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK)) {
        all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    }
    // Fitted once everything is in the sizers, and centred after that, since centring goes by the
    // final size.
    SetSizerAndFit(all);
    Centre();
    // Enter answers the box, as in a message box; the check box is a Tab
    // or its mnemonic away.
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetFocus();
    MarkAsAlert(GetHandle());
}

wxString CompletedBox::GetStartLabel() const { return m_start ? m_start->GetLabel() : wxString(); }

bool CompletedBox::IsStartChosen() const { return m_start && m_start->GetValue(); }

void ShowCompletedBox(const wxString& caption, const InstallPlan& plan) {
    const wxString program = ProgramPath(plan);
    const wxString message =
        wxGetTranslation(Text::Completed) + "\n\n" +
        wxString::Format(wxGetTranslation(Text::InstalledIn), plan.appName, ShownFolder(plan));
    const bool offered = CanStartAsPerson(program);
    // Only the label needs the name escaped: the message goes through SetLabelText, which does its
    // own escaping.
    CompletedBox box(message, caption,
                     offered
                         ? wxString::Format(wxGetTranslation(Text::StartNow), Literal(plan.appName))
                         : wxString());
    box.ShowModal();
    if (!box.IsStartChosen()) return;
    if (const Error error = StartProgramAsPerson(program)) {
        ShowMessageBox(DescribeFailure(Text::NotStarted, program, error),
                       wxGetTranslation(Text::ErrorCaption), wxOK | wxICON_ERROR);
    }
}
