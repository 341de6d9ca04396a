#pragma once

#include <wx/string.h>

// `path` without trailing separators ("/" stays "/"); empty when relative.
wxString AbsolutePathOrEmpty(wxString path);

// An environment variable that holds an absolute path, without trailing
// separators ("/" stays "/"); empty when unset, empty or relative.
wxString AbsolutePathFromEnvironment(const char* name);

// `folder` (as returned above) joined with `child`.
wxString JoinPath(const wxString& folder, const wxString& child);
