#pragma once

#include <wx/wizard.h>

// Second page: the licence text, which must be agreed to before Next.
class OstrelLicense : public wxWizardPageSimple {
  public:
    // The ids of the page's buttons.
    static constexpr int kAgreeId = 100;
    static constexpr int kDisagreeId = 101;

    explicit OstrelLicense(wxWizard* wizard);
    bool TransferDataFromWindow() override;

  private:
    void OnAgree(wxCommandEvent& event);
    void OnDisagree(wxCommandEvent& event);

    wxWizard* m_wizard;

    wxDECLARE_EVENT_TABLE();
};
