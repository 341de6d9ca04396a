/*
 * Takes the separator from the native string header, so that both always agree.
 */
#include "platform/path_separator.h"

#include "platform/native_string.h"

wxChar PathSeparator() { return static_cast<wxChar>(kNativeSeparator); }

wxString WithTrailingSeparator(const wxString& path) {
    if (!path.empty() && path.Last() == PathSeparator()) return path;
    return path + PathSeparator();
}
