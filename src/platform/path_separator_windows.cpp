/*
 * Uses the backslash for both the separator and the trailing-separator test.
 */
#include "platform/path_separator.h"

wxChar PathSeparator() { return wxT('\\'); }

wxString WithTrailingSeparator(const wxString& path) {
    if (!path.empty() && path.Last() == PathSeparator()) return path;
    return path + PathSeparator();
}
