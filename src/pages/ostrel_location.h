#pragma once

#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "install/copy_observer.h"

// Last page: the destination folder; Finish installs into it.
class OstrelLocation : public wxWizardPageSimple {
  public:
    // The ids of the page's controls.
    static constexpr int kBrowseId = 100;
    static constexpr int kPathId = 101;

    explicit OstrelLocation(wxWizard* wizard);

    static wxString GetDefaultLocation();

    // What the installation could not copy, and the user's own menu
    // entries it could not write; empty when it has not run or lost nothing.
    const CopyFailures& GetInstallFailures() const { return m_installFailures; }
    const CopyFailures& GetShortcutFailures() const { return m_shortcutFailures; }
    InstallOutcome GetInstallOutcome() const { return m_outcome; }

  private:
    void OnBrowse(wxCommandEvent& event);
    void OnPageChanging(wxWizardEvent& event);

    wxTextCtrl* m_pathText;
    // The installation runs at most once, whatever it returned.
    bool m_installDone = false;
    CopyFailures m_installFailures;
    CopyFailures m_shortcutFailures;
    InstallOutcome m_outcome = InstallOutcome::Installed;

    wxDECLARE_EVENT_TABLE();
};
