/*
 * Cleans and joins absolute paths; an unset variable or a relative path gives an empty string.
 */
#include "platform/environment_freedesktop.h"

#include <stdlib.h>

#include "platform/posix_text_freedesktop.h"

wxString AbsolutePathOrEmpty(wxString path) {
    // Trailing slashes go, but the root keeps its own: "/usr//" becomes "/usr".
    if (!path.StartsWith("/")) return wxString();
    while (path.length() > 1 && path.Last() == '/') path.RemoveLast();
    return path;
}

wxString AbsolutePathFromEnvironment(const char* name) {
    const char* value = getenv(name);
    return value ? AbsolutePathOrEmpty(FromFileSystem(value)) : wxString();
}

wxString JoinPath(const wxString& folder, const wxString& child) {
    return folder == "/" ? folder + child : folder + '/' + child;
}
