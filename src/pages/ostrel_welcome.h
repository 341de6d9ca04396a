#pragma once

#include <wx/wizard.h>

// First page: the welcome text and "Run from CD".
class OstrelWelcome : public wxWizardPageSimple {
  public:
    // The id of "Run from CD".
    static constexpr int kRunFromCdId = 10001;

    explicit OstrelWelcome(wxWizard* wizard);
    bool TransferDataFromWindow() override;

  private:
    void OnRunFromCD(wxCommandEvent& event);

    wxWizard* m_wizard;

    wxDECLARE_CLASS(OstrelWelcome);
    wxDECLARE_EVENT_TABLE();
};
