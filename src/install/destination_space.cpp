#include "install/destination_space.h"

#include "install/ostrel_copier.h"
#include "platform/volume.h"

SpaceFigures MeasureDestination(const MediumSize& medium, const wxString& destination,
                                const wxString& appName) {
    SpaceFigures figures;
    figures.destination = destination;
    if (destination.empty()) return figures;
    // The install folder's own deepest folder: it may be a mount point.
    const wxString installFolder = OstrelCopier::InstallFolder(destination, appName);
    figures.folder = DeepestExistingFolder(installFolder);
    if (figures.folder.empty()) return figures;
    const VolumeFacts volume = AskVolume(figures.folder);
    figures.error = volume.error;
    if (volume.error) return figures;
    figures.available = volume.available;
    figures.required = SpaceRequired(medium, installFolder, volume.blockSize);
    return figures;
}

Error TryWritingDestination(const wxString& destination, const wxString& appName,
                            wxString& folder) {
    folder.clear();
    if (destination.empty()) return {};
    folder = DeepestExistingFolder(OstrelCopier::InstallFolder(destination, appName));
    if (folder.empty()) return {};
    return TryWritingIn(folder);
}
