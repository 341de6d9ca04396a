#pragma once

#include "platform/installed_tree.h"
#include "uninstall/uninstall_observer.h"
#include "uninstall/uninstall_plan.h"

// Removes the installation `plan` describes from `tree`, its open install
// folder: the listed files whose content is still the listed one, the menu
// entries that lead into the folder (the user's, and all users' where this
// user may), the folders that end empty, and the folder itself when it
// does. Nothing unlisted, changed or reached through a link is touched.
// Run again after a kill or a failure it goes on where the last run ended:
// the files needed to run it again (config.xml, SHA256SUMS, Uninstall.exe)
// go last, and the menu entries just before them.
UninstallResult Uninstall(const UninstallPlan& plan, InstalledTree& tree,
                          UninstallObserver& observer);
