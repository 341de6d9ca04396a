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

int ListFiles(const wxString& folder, wxArrayString& files, std::vector<ListingError>* errors) {
    const wxString text = WithTrailingSeparator(folder);
    FileList list;
    const int added = ListFiles(text, list, errors);
    for (std::size_t i = 0; i < list.Count(); ++i) files.Add(text + list.Text(i));
    return added;
}
