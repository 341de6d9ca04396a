/*
 * Runs the installer's own MediumSize walk over a folder and copies the outcome into plain lists:
 * the installed files with their sizes, and the skipped entries with a reason in words, sorted by
 * path. The ListingReport only points at the local `skipped` vector, which must therefore outlive
 * the walk.
 */
#include "check/medium_listing.h"

#include <algorithm>

#include "install/medium_size.h"

namespace {

wxString ReasonText(const SkippedEntry& entry) {
    switch (entry.reason) {
        case SkipReason::Hidden:
            return "hidden";
        case SkipReason::NotRegularFile:
            return "not a regular file";
        case SkipReason::LinkToFolder:
            return "link to a folder";
        case SkipReason::Unreadable:
            break;
    }
    return entry.error ? "unreadable: " + ErrorText(entry.error) : wxString("unreadable");
}

}  // namespace

MediumListing ListMedium(const wxString& folder) {
    MediumListing listing;
    std::vector<SkippedEntry> skipped;
    ListingReport report;
    report.skipped = &skipped;
    const MediumSize medium(folder, report);
    const FileList& files = medium.Files();

    listing.installed.reserve(files.Count());
    for (std::size_t i = 0; i < files.Count(); ++i) {
        listing.installed.push_back({files.Text(i), medium.Size(i)});
    }
    listing.installedSize = InstalledSize(medium);
    for (const SkippedEntry& entry : skipped) {
        // Cuts off the folder, its final separator included: with "/medium/", "/medium/a/.x"
        // becomes "a/.x".
        listing.skipped.push_back({entry.path.Mid(folder.length()), ReasonText(entry)});
    }
    std::sort(listing.skipped.begin(), listing.skipped.end(),
              [](const CheckReport::Skipped& a, const CheckReport::Skipped& b) {
                  return a.path < b.path;
              });
    return listing;
}
