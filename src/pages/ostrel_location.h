#pragma once

#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "install/copy_observer.h"

// Last page: the destination folder; Finish installs into it.
class OstrelLocation : public wxWizardPageSimple {
  public:
    explicit OstrelLocation(wxWizard* wizard);

    static wxString GetDefaultLocation();

    // What the installation of this process could not copy; empty when it
    // has not run or lost nothing.
    static const CopyFailures& GetInstallFailures();

  private:
    void OnBrowse(wxCommandEvent& event);
    void OnPageChanging(wxWizardEvent& event);

    wxTextCtrl* m_pathText;
    wxWizard* m_wizard;

    wxDECLARE_EVENT_TABLE();
};
