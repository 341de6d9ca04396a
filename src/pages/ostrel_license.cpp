#include "pages/ostrel_license.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/texts.h"
#include "config/config_keys.h"
#include "config/xml_config.h"
#include "pages/message_box.h"
#include "pages/wizard_buttons.h"

namespace {
constexpr int kAgreeId = 100;
constexpr int kDisagreeId = 101;
}  // namespace

wxBEGIN_EVENT_TABLE(OstrelLicense, wxWizardPageSimple)
    EVT_BUTTON(kAgreeId, OstrelLicense::OnAgree)
    EVT_BUTTON(kDisagreeId, OstrelLicense::OnDisagree)
wxEND_EVENT_TABLE()

OstrelLicense::OstrelLicense(wxWizard* wizard)
    : wxWizardPageSimple(wizard, nullptr, nullptr, wxNullBitmap), m_wizard(wizard) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH);
    sizer->Add(text, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxALL, 0);
    auto* disagree = new wxButton(this, kDisagreeId, wxGetTranslation(Text::Disagree),
                                  wxDefaultPosition, wxDefaultSize, 0);
    row->Add(disagree, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* agree = new wxButton(this, kAgreeId, wxGetTranslation(Text::Agree), wxDefaultPosition,
                               wxDefaultSize, 0);
    row->Add(agree, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    text->SetValue(xmlConfig::GetValue(ConfigKey::LicenseText));
    SetSizer(sizer);
    sizer->Fit(this);
    Fit();
}

bool OstrelLicense::TransferDataFromWindow() {
    EnableWizardButton(wxID_BACKWARD, true);
    EnableWizardButton(wxID_FORWARD, true);
    return true;
}

void OstrelLicense::OnAgree(wxCommandEvent& /*event*/) { EnableWizardButton(wxID_FORWARD, true); }

void OstrelLicense::OnDisagree(wxCommandEvent& /*event*/) {
    const wxString caption = wxGetTranslation(Text::QuitCaption);
    const wxString message = wxGetTranslation(Text::QuitQuestion);
    if (ShowMessageBox(message, caption, wxYES_NO | wxICON_QUESTION) == wxYES) {
        m_wizard->EndModal(wxID_CANCEL);
    }
    // A No also withdraws an agreement given earlier.
    EnableWizardButton(wxID_FORWARD, false);
}
