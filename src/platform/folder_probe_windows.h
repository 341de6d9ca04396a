#pragma once

#include <wx/string.h>

// Whether this process may make a folder inside `folder`: tried by making
// and removing one of a unique name. Reading the ACL does not tell: User
// Account Control's filtered token, deny entries, policies and read-only
// volumes all decide as well.
bool MayCreateFolderIn(const wxString& folder);
