#pragma once

#include <wx/textctrl.h>
#include <wx/wizard.h>

#include <future>

#include "install/install_plan.h"
#include "install/medium_list.h"
#include "install/ostrel_copier.h"
#include "platform/folders.h"

class SpaceIndicator;

// Last page: the destination folder; Finish installs into it.
class OstrelLocation : public wxWizardPageSimple {
  public:
    // The ids of the page's controls.
    static constexpr int kBrowseId = 100;
    static constexpr int kPathId = 101;
    static constexpr int kTextId = 104;

    // `plan` is the installation without its destination, which the
    // person chooses here.
    OstrelLocation(wxWizard* wizard, const wxString& locationText, const InstallPlan& plan);

    static wxString GetDefaultLocation();

    // How the installation ended; empty lists when it has not run or lost
    // nothing.
    const InstallResult& GetInstallResult() const { return m_result; }
    // The installation as it ran: its destination is the person's choice.
    const InstallPlan& GetInstallPlan() const { return m_plan; }

  private:
    // Finish is enabled while the space shown lets the installation fit.
    void UpdateFinish();
    void OnBrowse(wxCommandEvent& event);
    void OnPageChanging(wxWizardEvent& event);

    wxTextCtrl* m_pathText;
    SpaceIndicator* m_space;
    InstallPlan m_plan;
    // The installation runs at most once, whatever it returned.
    bool m_installDone = false;
    InstallResult m_result;
    // The destination, when the person had it made here.
    MadeFolder m_madeFolder;
    // The medium's list of files, read while the person is on the pages;
    // the first Finish takes it, a later one reads it afresh.
    std::future<MediumListFile> m_listAhead;

    wxDECLARE_EVENT_TABLE();
};
