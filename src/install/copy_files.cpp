#include <wx/log.h>

#include "install/ostrel_copier.h"
#include "platform/file_copy.h"
#include "platform/file_listing.h"
#include "platform/folders.h"
#include "platform/path_separator.h"

void OstrelCopier::CopyFiles(wxString source, wxString destination, CopyObserver& observer,
                             CopyFailures& failures) {
    wxArrayString files;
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
        for (int i = 0; i < count; ++i) {
            const wxString& listed = files[static_cast<std::size_t>(i)];
            const wxString target = destination + listed.Mid(source.length());
            const wxString folder = target.BeforeLast(PathSeparator());

            wxString reason;
            const bool folderReady = MakeFolderTree(folder, &reason);
            observer.OnCopyFile(i);
            if (!folderReady || !CopyFileReplacing(listed, target, &reason)) {
                failures.push_back({target, reason});
            }
        }
        observer.OnCopyEnd();
    }
}
