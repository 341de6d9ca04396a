/*
 * Builds the installed paths: "/opt" and "App" give "/opt/App/", to which exePath is appended.
 */
#include "install/install_plan.h"

#include "platform/path_separator.h"

wxString InstallFolder(const InstallPlan& plan) {
    return WithTrailingSeparator(WithTrailingSeparator(plan.destination) + plan.appName);
}

wxString ProgramPath(const InstallPlan& plan) { return InstallFolder(plan) + plan.exePath; }
