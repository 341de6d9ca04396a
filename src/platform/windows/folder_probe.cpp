/*
 * Answers no for an empty path without calling TryWritingIn, otherwise yes when that returns no
 * error.
 */
#include "windows/folder_probe.h"

#include "platform/volume.h"

bool MayCreateFolderIn(const wxString& folder) { return !folder.empty() && !TryWritingIn(folder); }
