#pragma once

#include <wx/string.h>

// Why this platform's file systems refuse `name` as the name of one file or
// folder, or an empty text when they take it.
wxString FileNameProblem(const wxString& name);

// Why this system forbids `name` for a folder or menu entry outright,
// whatever the file system: the wizard refuses config.xml for it as for a
// value that escapes its folder. Empty when only some file system might
// refuse it (its length, on Linux).
wxString ForbiddenNameProblem(const wxString& name);
