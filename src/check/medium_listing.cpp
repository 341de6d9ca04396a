#include "check/medium_listing.h"

#include "platform/file_facts.h"
#include "platform/file_listing.h"

MediumListing ListMedium(const wxString& folder) {
    MediumListing listing;
    FileList files;
    std::vector<ListingError> errors;
    ListFiles(folder, files, &errors);
    for (std::size_t i = 0; i < files.Count(); ++i) {
        MediumListing::File file;
        file.path = files.Text(i);
        file.size = LookAtFile(folder + file.path).size;
        listing.installed.push_back(file);
    }
    for (const ListingError& error : errors) {
        listing.skipped.push_back({error.path.Mid(folder.length()), error.reason});
    }
    return listing;
}
