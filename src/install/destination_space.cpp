/*
 * Looks at where an installation would land, once for space and once for a trial write, in the
 * deepest folder that exists, because the install folder may not be there yet.
 */
#include "install/destination_space.h"

#include "platform/volume.h"

SpaceFigures MeasureDestination(const MediumSize& medium, const InstallPlan& plan) {
    SpaceFigures figures;
    figures.destination = plan.destination;
    if (plan.destination.empty()) return figures;
    // The install folder's own deepest folder: it may be a mount point.
    const wxString installFolder = InstallFolder(plan);
    figures.folder = DeepestExistingFolder(installFolder);
    if (figures.folder.empty()) return figures;
    const VolumeFacts volume = AskVolume(figures.folder);
    figures.error = volume.error;
    // Returning here leaves both sizes 0; the error makes Known() false, so Fits() answers true.
    if (volume.error) return figures;
    figures.available = volume.available;
    figures.required = SpaceRequired(medium, volume.blockSize);
    return figures;
}

Error TryWritingDestination(const InstallPlan& plan, wxString& folder) {
    folder.clear();
    if (plan.destination.empty()) return {};
    folder = DeepestExistingFolder(InstallFolder(plan));
    if (folder.empty()) return {};
    return TryWritingIn(folder);
}
