#pragma once

#include <wx/string.h>

#include "install/copy_observer.h"
#include "install/install_plan.h"

// How an installation ended: what it could not do, and why. Nothing in
// either list means everything was installed.
struct InstallResult {
    // Files not copied (by their path on the medium when it could not be
    // read, else by their target), the install folder or a folder of the
    // medium that could not be made or read.
    CopyFailures copyFailures;
    // The user's own menu entries (and their folder) that could not be
    // written; the all users' ones are passed over silently.
    CopyFailures shortcutFailures;
    // Whether anything was installed: only Installed leaves anything on
    // the machine, and only then are menu entries written.
    InstallOutcome outcome = InstallOutcome::Installed;
};

// The installation engine: install folder, copied tree, menu shortcuts.
class OstrelCopier {
  public:
    OstrelCopier() = delete;

    // Copies the medium into InstallFolder(plan) and, once the copy is
    // committed, places the shortcuts and puts them on disk.
    static InstallResult Install(const InstallPlan& plan, CopyObserver& observer);

    // Copies every listed file below `source` into `destination`, both
    // ending with a separator, as one transaction: committed, or when it
    // was stopped, ran out of space or could not be committed, rolled back.
    // `workers` threads copy (0: the default number). With `list`, each
    // listed file's content is checked in the pass that copies it, and a
    // listed file the walk does not find is lost as Damaged.
    static InstallOutcome CopyFiles(wxString source, wxString destination, CopyObserver& observer,
                                    CopyFailures& failures, int workers = 0,
                                    const MediumList* list = nullptr);
};
