#pragma once

#include <wx/string.h>

// The folder applications are installed into by default, or empty when the
// system does not say.
wxString ProgramFilesFolder();
