#include <wx/log.h>

#include "install/copy_pool.h"
#include "install/ostrel_copier.h"
#include "install/read_policy.h"
#include "platform/disc_order.h"
#include "platform/file_copy.h"
#include "platform/file_listing.h"
#include "platform/medium_device.h"

void OstrelCopier::CopyFiles(wxString source, wxString destination, CopyObserver& observer,
                             CopyFailures& failures, int workers) {
    FileList files;
    std::vector<ListingError> unreadable;
    const int count = ListFiles(source, files, &unreadable);
    // Its files are lost to the user, who is told in the end box.
    for (const ListingError& error : unreadable) failures.push_back({error.path, error.error});

    observer.OnCopyBegin(count);
    {
        wxLogNull noLog;
        observer.OnCopyProgress(0);
        if (count > 0) {
            const ReadPolicy policy = ChooseReadPolicy(ProbeMediumDevice(source));
            std::vector<std::size_t> order;
            if (policy.order == ReadPolicy::Order::Disc) order = DiscOrder(source, files);
            if (workers <= 0) {
                workers =
                    policy.readers == ReadPolicy::Readers::One ? 1 : CopyPool::DefaultWorkers();
            }
            TreeCopy tree(source, destination);
            CopyPool pool(files, tree, workers, std::move(order));
            // This thread keeps the progress dialog served while the
            // workers copy.
            while (!pool.WaitFor(CopyObserver::kProgressInterval)) {
                observer.OnCopyProgress(pool.Done());
            }
            for (const auto& [file, error] : pool.Failures()) {
                failures.push_back({destination + files.Text(file), error});
            }
            observer.OnCopyProgress(count);
        }
        observer.OnCopyEnd();
    }
}
