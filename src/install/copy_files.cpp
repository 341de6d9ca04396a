#include <wx/log.h>

#include "install/ostrel_copier.h"
#include "platform/file_copy.h"
#include "platform/file_listing.h"

void OstrelCopier::CopyFiles(wxString source, wxString destination, CopyObserver& observer,
                             CopyFailures& failures) {
    FileList files;
    std::vector<ListingError> unreadable;
    const int count = ListFiles(source, files, &unreadable);
    // Reported before the log is silenced, as a folder the walk cannot read
    // always was; recorded too, since its files are lost to the user.
    for (const ListingError& error : unreadable) {
        wxLogError("Cannot read the folder '%s' (%s).", error.path, error.reason);
        failures.push_back({error.path, error.reason});
    }

    observer.OnCopyBegin(count);
    {
        wxLogNull noLog;
        const FolderCopy copy(source, destination);
        for (int i = 0; i < count; ++i) {
            const auto entry = static_cast<std::size_t>(i);
            wxString reason;
            const bool folderReady = copy.MakeTargetFolder(files, entry, &reason);
            observer.OnCopyFile(i);
            if (!folderReady || !copy.Copy(files, entry, &reason)) {
                failures.push_back({copy.TargetPath(files, entry), reason});
            }
        }
        observer.OnCopyEnd();
    }
}
