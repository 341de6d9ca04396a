#pragma once

#include <wx/string.h>

#include "platform/error.h"

// Puts the entries of `folder` (names given there) on its device and waits
// for it, so that they survive a power cut; files written there are put on
// the device by their writer before they are named.
Error FlushVolumeOf(const wxString& folder);
