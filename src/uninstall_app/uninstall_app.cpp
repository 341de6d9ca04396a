#include "uninstall_app/uninstall_app.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "app/translations.h"
#include "app/unexpected_failure.h"
#include "platform/stock_labels.h"
#include "platform/ui_languages.h"
#include "uninstall_app/uninstall_run.h"

bool UninstallApp::Initialize(int& commandLineCount, wxChar** commandLine) {
    // As the wizard: the toolkit reads its own options from what it is
    // given, and the uninstaller takes none.
    int programOnly = commandLineCount > 0 ? 1 : 0;
    wxChar* program[] = {commandLineCount > 0 ? commandLine[0] : nullptr, nullptr};
    return wxApp::Initialize(programOnly, program);
}

bool UninstallApp::OnInit() {
    const std::vector<wxString> languages = UiLanguageCandidates();
    SetUpTranslations(languages);
    FollowTranslationsInStockLabels();
    // The installed folder is the one the program lies in, whatever folder
    // it was started from: config.xml and SHA256SUMS beside it say what to
    // remove.
    const wxString folder =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(wxPATH_GET_SEPARATOR);
    m_exitStatus = RunUninstall(folder, languages);
    return true;
}

int UninstallApp::OnRun() { return m_exitStatus; }

bool UninstallApp::OnExceptionInMainLoop() {
    EndOnUnexpectedFailure(wxString(), UninstallStatus::Unexpected);
}

void UninstallApp::OnUnhandledException() {
    EndOnUnexpectedFailure(wxString(), UninstallStatus::Unexpected);
}
