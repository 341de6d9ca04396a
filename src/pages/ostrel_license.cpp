#include "pages/ostrel_license.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "pages/message_box.h"
#include "pages/page_layout.h"
#include "pages/texts.h"
#include "pages/wizard_buttons.h"

wxBEGIN_EVENT_TABLE(OstrelLicense, wxWizardPageSimple)
    EVT_BUTTON(kAgreeId, OstrelLicense::OnAgree)
    EVT_BUTTON(kDisagreeId, OstrelLicense::OnDisagree)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, OstrelLicense::OnPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, OstrelLicense::OnPageChanging)
wxEND_EVENT_TABLE()

OstrelLicense::OstrelLicense(wxWizard* wizard, const wxString& licenseText)
    : wxWizardPageSimple(wizard, nullptr, nullptr, wxNullBitmap), m_wizard(wizard) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH);
    // The column's width, whatever the longest line: the control wraps and
    // scrolls the text itself.
    text->SetMinSize(wxSize(TextColumnWidth(*this), -1));
    sizer->Add(text, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxALL, 0);
    auto* disagree = new wxButton(this, kDisagreeId, wxGetTranslation(Text::Disagree),
                                  wxDefaultPosition, wxDefaultSize, 0);
    row->Add(disagree, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* agree = new wxButton(this, kAgreeId, wxGetTranslation(Text::Agree), wxDefaultPosition,
                               wxDefaultSize, 0);
    row->Add(agree, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    text->SetValue(licenseText);
    SetSizer(sizer);
    sizer->Fit(this);
    Fit();
}

void OstrelLicense::SetAgreed(bool agreed) {
    m_agreed = agreed;
    EnableWizardButton(wxID_FORWARD, agreed);
}

// Arriving from the welcome page asks for the agreement anew; coming back
// from the destination page keeps it.
void OstrelLicense::OnPageChanged(wxWizardEvent& event) {
    event.Skip();
    if (event.GetPage() != this) return;
    SetAgreed(event.GetDirection() ? false : m_agreed);
}

// The other pages have Next enabled.
void OstrelLicense::OnPageChanging(wxWizardEvent& event) {
    event.Skip();
    if (event.GetPage() != this) return;
    EnableWizardButton(wxID_BACKWARD, true);
    EnableWizardButton(wxID_FORWARD, true);
}

// Agreed, Next takes the focus, so that Enter goes on from here.
void OstrelLicense::OnAgree(wxCommandEvent& /*event*/) {
    SetAgreed(true);
    if (wxWindow* next = m_wizard->FindWindow(wxID_FORWARD)) next->SetFocus();
}

void OstrelLicense::OnDisagree(wxCommandEvent& /*event*/) {
    const wxString caption = wxGetTranslation(Text::QuitCaption);
    const wxString message = wxGetTranslation(Text::QuitQuestion);
    if (ShowMessageBox(message, caption, wxYES_NO | wxICON_QUESTION) == wxYES) {
        m_wizard->EndModal(wxID_CANCEL);
    }
    // A No also withdraws an agreement given earlier.
    SetAgreed(false);
}
