/*
 * Brings paths to one absolute form and joins them.
 */
#include "freedesktop/environment.h"

#include <stdlib.h>

#include "posix/file_system_text.h"

wxString AbsolutePathOrEmpty(wxString path) {
    if (!path.StartsWith("/")) return wxString();
    while (path.length() > 1 && path.Last() == '/') path.RemoveLast();
    return path;
}

wxString AbsolutePathFromEnvironment(const char* name) {
    const char* value = getenv(name);
    return value ? AbsolutePathOrEmpty(FromFileSystem(value)) : wxString();
}

wxString JoinPath(const wxString& folder, const wxString& child) {
    // The root already ends in its separator: "/" and "opt" give "/opt", not "//opt".
    return folder == "/" ? folder + child : folder + '/' + child;
}
