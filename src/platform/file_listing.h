#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

#include "platform/file_list.h"

// A folder of the walk that could not be read, and why.
struct ListingError {
    wxString path;
    wxString reason;
};

// Every ordinary file below `folder` (which ends with a separator), at any
// depth: hidden and system files left out, hidden folders walked, links to
// folders never followed, links to files listed. Each entry starts with the
// text of `folder`. Returns the number of entries added to `files`. Folders
// that cannot be read are passed over and, when `errors` is given, added
// to it.
int ListFiles(const wxString& folder, wxArrayString& files,
              std::vector<ListingError>* errors = nullptr);

// The same walk, each file added as its path below `folder`.
int ListFiles(const wxString& folder, FileList& files, std::vector<ListingError>* errors = nullptr);
