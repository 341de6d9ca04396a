#pragma once

#include <wx/string.h>

// Copies the whole file `from` to `to`, replacing `to` if it exists (a link
// there is replaced, not written through) and keeping the permission bits
// less the umask, as for any new file. The data goes to a temporary file beside
// `to` that is renamed into place once complete, so a failed copy leaves an
// earlier `to` intact and a file copied onto itself is never lost.
// On failure returns false and says why in `reason`.
bool CopyFileReplacing(const wxString& from, const wxString& to, wxString* reason);
