#pragma once

#include <wx/wizard.h>

// Second page: the licence text, which must be agreed to before Next. The
// agreement is asked for again each time the page is reached from the
// welcome page.
class OstrelLicense : public wxWizardPageSimple {
  public:
    // The ids of the page's buttons.
    static constexpr int kAgreeId = 100;
    static constexpr int kDisagreeId = 101;

    OstrelLicense(wxWizard* wizard, const wxString& licenseText);

    bool Agreed() const { return m_agreed; }

  private:
    void OnAgree(wxCommandEvent& event);
    void OnDisagree(wxCommandEvent& event);
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void SetAgreed(bool agreed);

    wxWizard* m_wizard;
    bool m_agreed = false;

    wxDECLARE_EVENT_TABLE();
};
