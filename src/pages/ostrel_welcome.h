#pragma once

#include <wx/wizard.h>

// First page: the welcome text and "Run from CD".
class OstrelWelcome : public wxWizardPageSimple {
  public:
    // The id of "Run from CD".
    static constexpr int kRunFromCdId = 10001;
    // The id of the welcome text's label.
    static constexpr int kTextId = 10002;

    // `program` is the path "Run from CD" starts.
    OstrelWelcome(wxWizard* wizard, const wxString& welcomeText, const wxString& program);

  private:
    void OnRunFromCD(wxCommandEvent& event);

    wxWizard* m_wizard;
    wxString m_program;

    wxDECLARE_EVENT_TABLE();
};
