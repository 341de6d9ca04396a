#include "install/ostrel_copier.h"

#include "install/shortcut_step.h"
#include "platform/folders.h"
#include "platform/path_separator.h"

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

InstallResult OstrelCopier::Install(const InstallPlan& plan, CopyObserver& observer) {
    InstallScope scope(observer);
    InstallResult result;
    const wxString installFolder = InstallFolder(plan);

    // One level only: the chosen folder exists; the copy makes whatever
    // else its files need.
    const Error folderError = MakeFolder(installFolder);
    CopyFiles(WithTrailingSeparator(plan.source), installFolder, observer, result.copyFailures);
    // Asked after the copy, which makes the folders its files need.
    if (folderError && !FolderExists(installFolder)) {
        result.copyFailures.insert(result.copyFailures.begin(), {installFolder, folderError});
    }
    PlaceShortcuts(installFolder, ProgramPath(plan), plan.appName, plan.shortcutPath,
                   result.shortcutFailures);
    return result;
}
