#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// Every ordinary file below `folder` (which ends with a separator), at any
// depth: hidden and system files left out, hidden folders walked, links to
// folders never followed. Each entry starts with the text of `folder`.
// Returns the number of entries added to `files`.
int ListFiles(const wxString& folder, wxArrayString& files);
