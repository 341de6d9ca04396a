/*
 * Picks /opt when this user can write there, else .local/opt under HOME, if usable.
 */
#include "platform/program_files.h"

#include <unistd.h>

#include "freedesktop/environment.h"

wxString ProgramFilesFolder() {
    if (access("/opt", W_OK) == 0) return "/opt";
    const wxString home = AbsolutePathFromEnvironment("HOME");
    return home.empty() ? wxString() : JoinPath(home, ".local/opt");
}
