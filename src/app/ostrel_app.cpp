#include "app/ostrel_app.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/wizard.h>

#include "app/failure_report.h"
#include "app/translations.h"
#include "config/config_keys.h"
#include "config/medium_names.h"
#include "config/xml_config.h"
#include "pages/message_box.h"
#include "pages/ostrel_license.h"
#include "pages/ostrel_location.h"
#include "pages/ostrel_welcome.h"
#include "pages/texts.h"
#include "platform/stock_labels.h"
#include "platform/ui_languages.h"

namespace {
// The store lives in the core, which cannot open windows; it reports here.
void ShowConfigError(const wxString& text, const wxString& caption) {
    ShowMessageBox(wxGetTranslation(text), wxGetTranslation(caption),
                   wxOK | wxICON_ERROR | wxCENTRE);
}

// Shows how the installation ended; returns the process's status.
int ShowOutcome(const OstrelLocation& location) {
    const wxString caption = xmlConfig::GetValue(ConfigKey::Caption);
    const CopyFailures& copyFailures = location.GetInstallFailures();
    const CopyFailures& shortcutFailures = location.GetShortcutFailures();
    switch (location.GetInstallOutcome()) {
        case InstallOutcome::Cancelled:
            ShowMessageBox(wxGetTranslation(Text::Cancelled), caption, wxOK | wxICON_INFORMATION);
            return OstrelApp::kNothingInstalled;
        case InstallOutcome::NoSpace:
            ShowMessageBox(wxGetTranslation(Text::NoSpace), caption, wxOK | wxICON_ERROR);
            return OstrelApp::kNothingInstalled;
        case InstallOutcome::Failed:
            ShowMessageBox(wxGetTranslation(Text::NotInstalled) + "\n\n" +
                               DescribeInstallFailures(copyFailures, shortcutFailures),
                           caption, wxOK | wxICON_ERROR);
            return OstrelApp::kNothingInstalled;
        case InstallOutcome::Installed:
            break;
    }
    if (copyFailures.empty() && shortcutFailures.empty()) {
        ShowMessageBox(wxGetTranslation(Text::Completed), caption, wxOK | wxICON_INFORMATION);
        return 0;
    }
    ShowMessageBox(DescribeInstallFailures(copyFailures, shortcutFailures), caption,
                   wxOK | wxICON_ERROR);
    return OstrelApp::kInstalledWithFailures;
}
}  // namespace

bool OstrelApp::Initialize(int& commandLineCount, wxChar** commandLine) {
    // The toolkit reads its own options (--display, --name, --class, ...)
    // from the command line it is given. The program takes no arguments, so
    // the toolkit gets the program's name alone.
    int programOnly = commandLineCount > 0 ? 1 : 0;
    wxChar* program[] = {commandLineCount > 0 ? commandLine[0] : nullptr, nullptr};
    return wxApp::Initialize(programOnly, program);
}

bool OstrelApp::OnInit() {
    // First, so that even the configuration store's box is in the user's
    // language.
    m_exitStatus = 0;
    SetUpTranslations(UiLanguageCandidates());
    FollowTranslationsInStockLabels();
    xmlConfig::SetMessageSink(ShowConfigError);
    wxInitAllImageHandlers();
    const wxBitmap picture(MediumName::Picture, wxBITMAP_TYPE_JPEG);
    const wxString caption = xmlConfig::GetValue(ConfigKey::Caption);

    auto* wizard = new wxWizard(nullptr, wxID_ANY, caption, picture, wxDefaultPosition,
                                wxDEFAULT_DIALOG_STYLE);
    auto* welcome = new OstrelWelcome(wizard);
    auto* license = new OstrelLicense(wizard);
    auto* location = new OstrelLocation(wizard);
    wxWizardPageSimple::Chain(welcome, license);
    wxWizardPageSimple::Chain(license, location);
    // Makes the wizard fit the largest page of the chain; otherwise it keeps
    // its built-in minimum and a long welcome text is cut off.
    wizard->GetPageAreaSizer()->Add(welcome);

    if (wizard->RunWizard(welcome)) {
        m_exitStatus = ShowOutcome(*location);
    }
    wizard->Destroy();
    // Without a wake-up GTK may never run the idle pass that deletes the
    // wizard, and the process would wait forever.
    wxWakeUpIdle();
    xmlConfig::Release();
    return true;
}

int OstrelApp::OnRun() {
    const int status = wxApp::OnRun();
    return m_exitStatus != 0 ? m_exitStatus : status;
}
