#pragma once

#include <wx/wizard.h>

// Second page: the licence text, which must be agreed to before Next.
class OstrelLicense : public wxWizardPageSimple {
  public:
    explicit OstrelLicense(wxWizard* wizard);
    bool TransferDataFromWindow() override;

  private:
    void OnAgree(wxCommandEvent& event);
    void OnDisagree(wxCommandEvent& event);

    wxWizard* m_wizard;

    wxDECLARE_EVENT_TABLE();
};
