#include <wx/log.h>

#include <algorithm>

#include "install/copy_gate.h"
#include "install/copy_pool.h"
#include "install/disc_order_search.h"
#include "install/medium_list.h"
#include "install/ostrel_copier.h"
#include "install/read_policy.h"
#include "platform/fault_kinds.h"
#include "platform/file_copy.h"
#include "platform/file_facts.h"
#include "platform/file_listing.h"
#include "platform/medium_device.h"

namespace {
CopyGate::Answer GateAnswer(ReadAnswer answer) {
    switch (answer) {
        case ReadAnswer::TryAgain:
            return CopyGate::Answer::TryAgain;
        case ReadAnswer::Cancel:
            return CopyGate::Answer::Cancel;
        case ReadAnswer::Skip:
            break;
    }
    return CopyGate::Answer::Skip;
}

// The pool copies while this thread keeps the progress dialog served and
// answers the workers' questions: the files that were not copied.
std::vector<std::pair<std::size_t, Error>> CopyAll(const wxString& source, const FileList& files,
                                                   TreeCopy& tree, CopyGate& gate,
                                                   CopyObserver& observer, int workers,
                                                   std::vector<std::size_t> order,
                                                   const std::vector<std::uint64_t>& sizes,
                                                   std::uint64_t total) {
    CopyPool pool(files, tree, workers, gate, std::move(order), &sizes);
    std::uint64_t reported = 0;
    std::size_t shown = 0;
    while (!pool.WaitFor(CopyObserver::kProgressInterval)) {
        // The data written moves within a large file; the files finished
        // count those skipped and the holes of sparse ones.
        const std::uint64_t bytes = std::max(pool.Bytes(), std::min(tree.BytesWritten(), total));
        if (bytes > reported) reported = bytes;
        shown = pool.Current(shown);
        observer.OnCopyBytes(reported, total, source + files.Text(shown));
        observer.OnCopyProgress(pool.Done());
        // The copy does not run on while the person is asked.
        const bool asking = observer.StopPending();
        if (asking) gate.Hold(true);
        if (observer.StopRequested()) gate.Halt(CopyGate::Stop::Cancelled);
        if (asking) gate.Hold(false);
        std::size_t file = 0;
        Error error;
        if (gate.Question(file, error)) {
            gate.Reply(GateAnswer(observer.OnReadFailure(source + files.Text(file), error)));
        }
    }
    // A stop asked for while the last files were copied still comes before
    // the commit.
    if (observer.StopRequested()) gate.Halt(CopyGate::Stop::Cancelled);
    return pool.Failures();
}

}  // namespace

InstallOutcome OstrelCopier::CopyFiles(wxString source, wxString destination,
                                       CopyObserver& observer, CopyFailures& failures, int workers,
                                       const MediumList* list) {
    FileList files;
    std::vector<ListingError> unreadable;
    const int count = ListFiles(source, files, &unreadable);
    // Its files are lost to the user, who is told in the end box.
    for (const ListingError& error : unreadable) failures.push_back({error.path, error.error});

    // Each file's size, for the progress in bytes; one that cannot be
    // looked at counts as nothing here, and its copy tells why.
    std::vector<std::uint64_t> sizes(files.Count());
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < files.Count(); ++i) {
        sizes[i] = QuickFileSize(source + files.Text(i));
        total += sizes[i];
    }

    observer.OnCopyBegin(count);
    InstallOutcome outcome = InstallOutcome::Installed;
    {
        wxLogNull noLog;
        observer.OnCopyProgress(0);
        TreeCopy tree(source, destination);
        CopyGate gate;
        if (list) {
            // A listed file gone since Finish looked is not installed.
            ListedFiles listed = MatchMediumList(*list, files);
            for (const MediumList::Entry* entry : listed.missing) {
                failures.push_back({source + NativeListPath(entry->path),
                                    Error::Own(Error::Operation::Read, Error::Reason::Damaged)});
            }
            gate.Expect(std::move(listed.expected));
        }
        std::vector<std::pair<std::size_t, Error>> lost;
        // The install folder first, so that its failure is told once, before
        // its files'.
        if (const Error error = tree.MakeFolder(NativeStringView())) {
            failures.push_back({destination, error});
        }
        if (count > 0) {
            const ReadPolicy policy = ChooseReadPolicy(ProbeMediumDevice(source));
            std::vector<std::size_t> order;
            // A stop while the order is found comes before any file.
            if (policy.order == ReadPolicy::Order::Disc &&
                !SearchDiscOrder(source, files, observer, order)) {
                gate.Halt(CopyGate::Stop::Cancelled);
            } else {
                if (workers <= 0) {
                    workers =
                        policy.readers == ReadPolicy::Readers::One ? 1 : CopyPool::DefaultWorkers();
                }
                lost = CopyAll(source, files, tree, gate, observer, workers, std::move(order),
                               sizes, total);
            }
        }

        // What the medium would not give is named by its path there, which
        // the person can look for on the disc; what could not be written, by
        // its place in the install folder.
        for (const auto& [file, error] : lost) {
            const wxString& side = error.During() == Error::Operation::Read ? source : destination;
            failures.push_back({side + files.Text(file), error});
        }
        switch (gate.Stopped()) {
            case CopyGate::Stop::Cancelled:
                outcome = InstallOutcome::Cancelled;
                break;
            case CopyGate::Stop::NoSpace:
                outcome = InstallOutcome::NoSpace;
                break;
            case CopyGate::Stop::None: {
                // The commit point of the whole installation is inside.
                std::vector<std::pair<NativeString, Error>> unnamed;
                if (const Error error = tree.Commit(unnamed)) {
                    outcome = IsNoSpace(error) ? InstallOutcome::NoSpace : InstallOutcome::Failed;
                    failures.push_back({destination, error});
                }
                for (const auto& [path, error] : unnamed) {
                    failures.push_back({destination + FromNative(path), error});
                }
                break;
            }
        }
        if (outcome != InstallOutcome::Installed) tree.Rollback();
        if (count > 0) observer.OnCopyProgress(count);
        observer.OnCopyEnd();
    }
    return outcome;
}
