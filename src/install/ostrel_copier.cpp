#include "install/ostrel_copier.h"

#include "config/config_keys.h"
#include "config/xml_config.h"
#include "install/shortcut_step.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "platform/shortcut.h"

wxIMPLEMENT_DYNAMIC_CLASS(OstrelCopier, wxObject)

namespace {
// Tells the observer the installation has ended on every way out.
class InstallScope {
  public:
    explicit InstallScope(CopyObserver& observer) : m_observer(observer) {
        m_observer.OnInstallBegin();
    }
    ~InstallScope() { m_observer.OnInstallEnd(); }
    InstallScope(const InstallScope&) = delete;
    InstallScope& operator=(const InstallScope&) = delete;

  private:
    CopyObserver& m_observer;
};
}  // namespace

Error OstrelCopier::CreateShortcut(wxString target, wxString linkPath, wxString description) {
    return WriteShortcut(target, linkPath, description);
}

wxString OstrelCopier::InstallFolder(wxString destination, wxString appName) {
    return WithTrailingSeparator(WithTrailingSeparator(destination) + appName);
}

wxString OstrelCopier::ProgramPath(wxString installFolder, wxString exePath) {
    return WithTrailingSeparator(installFolder) + exePath;
}

bool OstrelCopier::Install(wxString source, wxString destination, CopyObserver& observer,
                           CopyFailures& failures, CopyFailures* shortcutFailures,
                           InstallOutcome* outcome) {
    InstallScope scope(observer);
    const wxString appName = xmlConfig::GetValue(ConfigKey::AppName);
    const wxString installFolder = InstallFolder(destination, appName);

    const InstallOutcome copied =
        CopyFiles(WithTrailingSeparator(source), installFolder, observer, failures);
    if (outcome) *outcome = copied;
    // Menu entries only for an installation that is there: after the commit.
    if (copied != InstallOutcome::Installed || !FolderExists(installFolder)) return true;

    const wxString programPath =
        ProgramPath(installFolder, xmlConfig::GetValue(ConfigKey::ExePath));
    const wxString shortcutPath = xmlConfig::GetValue(ConfigKey::ShortcutPath);
    return PlaceShortcuts(installFolder, programPath, appName, shortcutPath, shortcutFailures);
}
