#pragma once

#include <wx/string.h>

#include "platform/file_listing.h"

// The system's walk below ListFiles: adds the files below `root` (which
// ends with a separator) to `files`, as file_listing.h describes.
void WalkFolder(const wxString& root, FileList& files, const ListingReport& report);
