#include "pages/ostrel_location.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "install/ostrel_copier.h"
#include "pages/failure_text.h"
#include "pages/medium_list_box.h"
#include "pages/message_box.h"
#include "pages/page_layout.h"
#include "pages/progress_dialog_observer.h"
#include "pages/publisher_text.h"
#include "pages/space_indicator.h"
#include "pages/texts.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "platform/program_files.h"
#include "platform/volume.h"

wxBEGIN_EVENT_TABLE(OstrelLocation, wxWizardPageSimple)
    EVT_BUTTON(kBrowseId, OstrelLocation::OnBrowse)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, OstrelLocation::OnPageChanging)
wxEND_EVENT_TABLE()

OstrelLocation::OstrelLocation(wxWizard* wizard, const wxString& locationText,
                               const InstallPlan& plan)
    : wxWizardPageSimple(wizard, nullptr, nullptr, wxNullBitmap),
      m_plan(plan),
      m_listAhead(
          std::async(std::launch::async, ReadMediumList, WithTrailingSeparator(plan.source))) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new PublisherText(this, kTextId, locationText);
    sizer->Add(text, 0, wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 0);
    m_pathText =
        new wxTextCtrl(this, kPathId, GetDefaultLocation(), wxDefaultPosition, wxDefaultSize, 0);
    row->Add(m_pathText, 1, wxALL, 5);
    auto* browse = new wxButton(this, kBrowseId, wxGetTranslation(Text::Browse), wxDefaultPosition,
                                wxDefaultSize, 0);
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The medium is measured from now on, while the person reads the first
    // pages; the figures follow the field.
    m_space = new SpaceIndicator(this, m_plan);
    sizer->Add(m_space, 0, wxEXPAND, 0);
    m_pathText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        m_space->Measure(m_pathText->GetValue());
        // Finish waits until the installation fits where the field says; its
        // own check stays the last word, for space that went meanwhile.
        m_space->OnShown([this] {
            if (GetParent() && static_cast<wxWizard*>(GetParent())->GetCurrentPage() == this) {
                UpdateFinish();
            }
        });
    });
    m_space->Measure(m_pathText->GetValue());
    // Finish waits until the installation fits where the field says; its
    // own check stays the last word, for space that went meanwhile.
    m_space->OnShown([this] {
        if (GetParent() && static_cast<wxWizard*>(GetParent())->GetCurrentPage() == this) {
            UpdateFinish();
        }
    });

    // The text has the page but for the field and the space lines.
    text->LimitHeight(DesignedPageSize(*wizard).y - (sizer->CalcMin().y - text->GetMinSize().y));
    SetSizer(sizer);
    sizer->Fit(this);

    // While the user picks a folder, the installation's first sight is
    // loaded, so that Finish does not wait for it.
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() != this) return;
        UpdateFinish();
        // Finish has the focus: a field that still showed its text selected
        // would look as if typing went into it.
        m_pathText->SelectNone();
        CallAfter([] { ProgressDialogObserver::Prepare(); });
    });
}

wxString OstrelLocation::GetDefaultLocation() { return ProgramFilesFolder(); }

void OstrelLocation::UpdateFinish() {
    if (wxWindow* finish = GetParent()->FindWindow(wxID_FORWARD)) finish->Enable(m_space->Fits());
}

void OstrelLocation::OnBrowse(wxCommandEvent& /*event*/) {
    // Where the field points, or as near as there is a folder: the chooser
    // would otherwise open on its own choice ("Recent").
    const wxString start = DeepestExistingFolder(m_pathText->GetValue());
    wxDirDialog dialog(this, wxGetTranslation(Text::ChooseDirectory), start, 0);
    if (dialog.ShowModal() == wxID_OK) {
        m_pathText->SetValue(dialog.GetPath());
    }
}

void OstrelLocation::OnPageChanging(wxWizardEvent& event) {
    if (!event.GetDirection()) {
        return;
    }
    const wxString path = m_pathText->GetValue();
    // Before anything is written, the folder made included. A medium that
    // is not whole is refused here, and the page stays, as for space: the
    // person may put the right disc in and press Finish again.
    if (!m_installDone && !ConfirmMediumList(m_plan, GetParent()->GetLabel(),
                                             std::move(m_listAhead), m_space->MediumFiles())) {
        event.Veto();
        return;
    }
    if (!m_installDone && !m_space->ConfirmRoom(path)) {
        event.Veto();
        return;
    }
    if (!FolderExists(path)) {
        const int answer =
            ShowMessageBox(wxGetTranslation(Text::CreateQuestion),
                           wxGetTranslation(Text::CreateCaption), wxYES_NO | wxICON_QUESTION);
        if (answer != wxYES) {
            event.Veto();
            return;
        }
        if (const Error error = m_madeFolder.Make(path)) {
            ShowMessageBox(DescribeFailure(Text::InvalidDestination, path, error),
                           wxGetTranslation(Text::ErrorCaption), wxOK | wxICON_ERROR);
            event.Veto();
            return;
        }
    }

    if (!m_installDone) {
        m_plan.destination = path;
        ProgressDialogObserver observer(GetParent());
        // The wizard's title: the medium's caption.
        observer.SetCaption(GetParent()->GetLabel());
        m_result = OstrelCopier::Install(m_plan, observer);
        m_installDone = true;
        // Nothing installed leaves nothing behind, the folder made for it
        // included.
        if (m_result.outcome != InstallOutcome::Installed) m_madeFolder.TakeBack();
    }
}
