#pragma once

#include <wx/string.h>

#include <string>

#include "platform/file_list.h"

// Copies the whole file `from` to `to`, replacing `to` if it exists (a link
// there is replaced, not written through) and keeping the permission bits
// less the umask, as for any new file. The data goes to a temporary file beside
// `to` that is renamed into place once complete, so a failed copy leaves an
// earlier `to` intact and a file copied onto itself is never lost.
// On failure returns false and says why in `reason`.
bool CopyFileReplacing(const wxString& from, const wxString& to, wxString* reason);

// Copies listed files from one folder into another the same way, each path
// converted to the system's form once. Both folders end with a separator.
class FolderCopy {
  public:
    FolderCopy(const wxString& source, const wxString& destination);

    // Makes the folder that entry `i` goes into, with every missing level.
    bool MakeTargetFolder(const FileList& files, std::size_t i, wxString* reason) const;
    bool Copy(const FileList& files, std::size_t i, wxString* reason) const;
    wxString TargetPath(const FileList& files, std::size_t i) const;

  private:
    std::string Target(const FileList& files, std::size_t i) const;

    std::string m_source;
    std::string m_destination;
};
