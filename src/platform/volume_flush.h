#pragma once

#include <wx/string.h>

#include "platform/error.h"

// Writes what is pending on the volume that holds `folder` (data and names)
// to its device and waits for it, so that it survives a power cut.
Error FlushVolumeOf(const wxString& folder);
