/*
 * Counts the files a walk of a folder adds: the result is the growth of `files`, so entries that
 * were already in the list are not counted.
 */
#include "platform/file_listing.h"

#include "platform/path_separator.h"
#include "system/folder_walk.h"

int ListFiles(const wxString& folder, FileList& files, const ListingReport& report) {
    const std::size_t before = files.Count();
    WalkFolder(WithTrailingSeparator(folder), files, report);
    return static_cast<int>(files.Count() - before);
}

int ListFiles(const wxString& folder, FileList& files, std::vector<ListingError>* errors) {
    ListingReport report;
    report.errors = errors;
    return ListFiles(folder, files, report);
}
