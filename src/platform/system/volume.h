#pragma once

// What each system tells of a volume, below volume.cpp.

#include "platform/native_string.h"
#include "platform/volume.h"

// Asks the volume that holds the existing folder `path` (in the system's
// form, see SystemPath).
VolumeFacts AskNativeVolume(const NativeString& path);
