#pragma once

#include <wx/string.h>

// The separator the installation engine tests for and appends: the
// backslash on Windows, "/" on POSIX systems.
wxChar PathSeparator();

// `path` with one separator appended unless it already ends with one.
// An empty text does not end with a separator.
wxString WithTrailingSeparator(const wxString& path);
