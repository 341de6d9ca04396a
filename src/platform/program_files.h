#pragma once

#include <wx/string.h>

// The folder applications are installed into by default: the system's
// folder for everybody's programs when this process may make folders there,
// else the user's own; empty when the system names neither.
wxString ProgramFilesFolder();
