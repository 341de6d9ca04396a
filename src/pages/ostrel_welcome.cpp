#include "pages/ostrel_welcome.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "config/config_keys.h"
#include "config/xml_config.h"
#include "pages/texts.h"
#include "pages/wizard_buttons.h"
#include "platform/path_separator.h"
#include "platform/start_program.h"

wxIMPLEMENT_CLASS(OstrelWelcome, wxWizardPageSimple)

wxBEGIN_EVENT_TABLE(OstrelWelcome, wxWizardPageSimple)
    EVT_BUTTON(kRunFromCdId, OstrelWelcome::OnRunFromCD)
wxEND_EVENT_TABLE()

OstrelWelcome::OstrelWelcome(wxWizard* wizard)
    : wxWizardPageSimple(wizard, nullptr, nullptr, wxNullBitmap), m_wizard(wizard) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, xmlConfig::GetValue(ConfigKey::WelcomeText),
                                  wxDefaultPosition, wxDefaultSize, 0);
    sizer->Add(text, 0, wxALL, 5);
    auto* button = new wxButton(this, kRunFromCdId, wxGetTranslation(Text::RunFromCD),
                                wxDefaultPosition, wxDefaultSize, 0);
    sizer->Add(button, 0, wxALL, 5);
    SetSizer(sizer);
    sizer->Fit(this);
}

bool OstrelWelcome::TransferDataFromWindow() {
    // The licence page opens with Next disabled until the user agrees.
    EnableWizardButton(wxID_FORWARD, false);
    return true;
}

void OstrelWelcome::OnRunFromCD(wxCommandEvent& /*event*/) {
    const wxString command =
        WithTrailingSeparator(wxGetCwd()) + xmlConfig::GetValue(ConfigKey::ExePath);

    StartProgram(command);
    m_wizard->EndModal(wxID_CANCEL);
}
