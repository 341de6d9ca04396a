#pragma once

#include <wx/string.h>

#include "install/copy_observer.h"
#include "install/install_plan.h"

// How an installation ended: what it could not do, and why. Nothing in
// either list means everything was installed.
struct InstallResult {
    // Files not copied, the install folder or a folder of the medium that
    // could not be made or read.
    CopyFailures copyFailures;
    // The user's own menu entries (and their folder) that could not be
    // written; the all users' ones are passed over silently.
    CopyFailures shortcutFailures;
};

// The installation engine: install folder, copied tree, menu shortcuts.
class OstrelCopier {
  public:
    OstrelCopier() = delete;

    // Copies the medium into InstallFolder(plan) and places the shortcuts.
    static InstallResult Install(const InstallPlan& plan, CopyObserver& observer);

    // Copies every listed file below `source` into `destination`; both end
    // with a separator. `workers` threads copy (0: the default number).
    static void CopyFiles(wxString source, wxString destination, CopyObserver& observer,
                          CopyFailures& failures, int workers = 0);
};
