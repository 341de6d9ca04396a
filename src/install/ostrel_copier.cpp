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

    result.outcome = CopyFiles(WithTrailingSeparator(plan.source), installFolder, observer,
                               result.copyFailures, 0, plan.list.get());
    // Menu entries only for an installation that is there: after the commit.
    if (result.outcome != InstallOutcome::Installed || !FolderExists(installFolder)) {
        return result;
    }
    PlaceShortcuts(installFolder, ProgramPath(plan), plan.appName, plan.shortcutPath,
                   result.shortcutFailures, plan.uninstallerLabel);
    return result;
}
