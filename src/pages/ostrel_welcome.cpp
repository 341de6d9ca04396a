#include "pages/ostrel_welcome.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "pages/texts.h"
#include "platform/start_program.h"

wxBEGIN_EVENT_TABLE(OstrelWelcome, wxWizardPageSimple)
    EVT_BUTTON(kRunFromCdId, OstrelWelcome::OnRunFromCD)
wxEND_EVENT_TABLE()

OstrelWelcome::OstrelWelcome(wxWizard* wizard, const wxString& welcomeText, const wxString& program)
    : wxWizardPageSimple(wizard, nullptr, nullptr, wxNullBitmap),
      m_wizard(wizard),
      m_program(program) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, welcomeText, wxDefaultPosition, wxDefaultSize, 0);
    sizer->Add(text, 0, wxALL, 5);
    auto* button = new wxButton(this, kRunFromCdId, wxGetTranslation(Text::RunFromCD),
                                wxDefaultPosition, wxDefaultSize, 0);
    sizer->Add(button, 0, wxALL, 5);
    SetSizer(sizer);
    sizer->Fit(this);
}

void OstrelWelcome::OnRunFromCD(wxCommandEvent& /*event*/) {
    StartProgram(m_program);
    m_wizard->EndModal(wxID_CANCEL);
}
