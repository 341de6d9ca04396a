#pragma once

#include <wx/string.h>

#include <cstdint>

#include "platform/error.h"

// What the volume that holds a folder can still take, and the unit it
// allocates files in.
struct VolumeFacts {
    // Bytes this process may still write there (space kept for the system
    // administrator left out).
    std::uint64_t available = 0;
    // Every file takes a whole number of these.
    std::uint64_t blockSize = 0;
    Error error;
};

// Asks the volume that holds `folder`, which must exist: a mount point
// answers for the volume mounted there.
VolumeFacts AskVolume(const wxString& folder);

// The deepest folder of `path` that exists: the path itself when it is a
// folder, otherwise its nearest existing parent. A relative path is taken
// from the working folder. Empty for an empty path.
wxString DeepestExistingFolder(const wxString& path);

// Whether this process may create entries in `folder`: tried by making and
// removing a folder of a temporary name there, never reasoned from modes or
// access lists (a read-only mount, an ACL, a policy all decide as well).
// The system's reason when it may not.
Error TryWritingIn(const wxString& folder);
