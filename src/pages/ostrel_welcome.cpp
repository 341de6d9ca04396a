#include "pages/ostrel_welcome.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "pages/failure_text.h"
#include "pages/message_box.h"
#include "pages/page_layout.h"
#include "pages/publisher_text.h"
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
    auto* text = new PublisherText(this, kTextId, welcomeText);
    sizer->Add(text, 0, wxALL, 5);
    auto* button = new wxButton(this, kRunFromCdId, wxGetTranslation(Text::RunFromCD),
                                wxDefaultPosition, wxDefaultSize, 0);
    sizer->Add(button, 0, wxALL, 5);
    // The text has the page but for the button's row.
    text->LimitHeight(DesignedPageSize(*wizard).y - (sizer->CalcMin().y - text->GetMinSize().y));
    SetSizer(sizer);
    sizer->Fit(this);
}

// The wizard closes only once the program runs; otherwise the person is
// told why and may install instead.
void OstrelWelcome::OnRunFromCD(wxCommandEvent& /*event*/) {
    if (const Error error = StartProgram(m_program)) {
        ShowMessageBox(DescribeFailure(Text::NotStarted, m_program, error),
                       wxGetTranslation(Text::ErrorCaption), wxOK | wxICON_ERROR);
        return;
    }
    m_wizard->EndModal(wxID_CANCEL);
}
