#include "app/ostrel_app.h"

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/wizard.h>

#include "app/failure_report.h"
#include "app/side_picture.h"
#include "app/translations.h"
#include "app/unexpected_failure.h"
#include "app/uninstaller_label.h"
#include "config/medium_config.h"
#include "config/medium_names.h"
#include "pages/completed_box.h"
#include "pages/message_box.h"
#include "pages/ostrel_license.h"
#include "pages/ostrel_location.h"
#include "pages/ostrel_welcome.h"
#include "pages/page_layout.h"
#include "pages/texts.h"
#include "pages/wizard_keys.h"
#include "platform/path_separator.h"
#include "platform/quick_exit.h"
#include "platform/stock_labels.h"
#include "platform/ui_languages.h"

namespace {
// The refusal's own box first, when the library said why, then the one
// every refusal ends with.
[[noreturn]] void Refuse(const ConfigRefusal& refusal) {
    if (!refusal.caption.empty()) {
        ShowMessageBox(wxGetTranslation(refusal.text), wxGetTranslation(refusal.caption),
                       wxOK | wxICON_ERROR | wxCENTRE);
    }
    ShowMessageBox(wxGetTranslation(Text::ConfigRefused), wxGetTranslation(Text::ErrorCaption),
                   wxOK | wxICON_ERROR | wxCENTRE);
    // No exit handlers or static destructors: nothing of the toolkit is in
    // a state worth tearing down.
    QuickExitFailure();
}

// Shows how the installation ended; returns the process's status.
int ShowOutcome(const wxString& caption, const InstallPlan& plan, const InstallResult& result) {
    const FailureReport failures =
        DescribeInstallFailures(result.copyFailures, result.shortcutFailures);
    switch (result.outcome) {
        case InstallOutcome::Cancelled:
            ShowMessageBox(wxGetTranslation(Text::Cancelled), caption, wxOK | wxICON_INFORMATION);
            return OstrelApp::kNothingInstalled;
        case InstallOutcome::NoSpace:
            ShowMessageBox(wxGetTranslation(Text::NoSpace), caption, wxOK | wxICON_ERROR);
            return OstrelApp::kNothingInstalled;
        case InstallOutcome::Failed:
            ShowDetailedBox(wxGetTranslation(Text::NotInstalled) + "\n\n" + failures.text,
                            failures.details, caption, wxOK | wxICON_ERROR);
            return OstrelApp::kNothingInstalled;
        case InstallOutcome::Installed:
            break;
    }
    if (result.copyFailures.empty() && result.shortcutFailures.empty()) {
        ShowCompletedBox(caption, plan);
        return 0;
    }
    ShowDetailedBox(failures.text, failures.details, caption, wxOK | wxICON_ERROR);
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
    m_exitStatus = 0;
    // First, so that even the refusal's box is in the user's language.
    const std::vector<wxString> languages = UiLanguageCandidates();
    SetUpTranslations(languages);
    FollowTranslationsInStockLabels();
    // The medium is the folder the program was started in.
    const wxString medium = WithTrailingSeparator(wxGetCwd());
    const MediumConfigLoad load = LoadMediumConfig(medium, languages);
    if (load.refusal) Refuse(load.refusal);
    const MediumConfig& config = load.config;
    m_caption = config.caption;

    wxInitAllImageHandlers();
    const wxBitmapBundle picture = LoadSidePicture(medium);
    auto* wizard = new wxWizard(nullptr, wxID_ANY, config.caption, picture, wxDefaultPosition,
                                wxDEFAULT_DIALOG_STYLE);
    // Before the pages, which wrap their texts to it.
    wizard->SetPageSize(DesignedPageSize(*wizard));
    auto* welcome = new OstrelWelcome(wizard, config.welcomeText, medium + config.exePath);
    auto* license = new OstrelLicense(wizard, config.licenseText);
    InstallPlan plan;
    plan.source = medium;
    plan.appName = config.appName;
    plan.exePath = config.exePath;
    plan.shortcutPath = config.shortcutPath;
    plan.uninstallerLabel = UninstallerLabel(config.appName);
    auto* location = new OstrelLocation(wizard, config.locationText, plan);
    wxWizardPageSimple::Chain(welcome, license);
    wxWizardPageSimple::Chain(license, location);
    SetUpWizardKeys(*wizard);
    // Makes the wizard fit the largest page of the chain, its designed size
    // at least.
    wizard->GetPageAreaSizer()->Add(welcome);

    if (wizard->RunWizard(welcome)) {
        m_exitStatus =
            ShowOutcome(config.caption, location->GetInstallPlan(), location->GetInstallResult());
    }
    wizard->Destroy();
    // Without a wake-up GTK may never run the idle pass that deletes the
    // wizard, and the process would wait forever.
    wxWakeUpIdle();
    return true;
}

bool OstrelApp::OnExceptionInMainLoop() { EndOnUnexpectedFailure(m_caption, kUnexpectedFailure); }

void OstrelApp::OnUnhandledException() { EndOnUnexpectedFailure(m_caption, kUnexpectedFailure); }

int OstrelApp::OnRun() {
    const int status = wxApp::OnRun();
    return m_exitStatus != 0 ? m_exitStatus : status;
}
