#pragma once

#include <wx/string.h>

#include <cstdint>

#include "platform/error.h"

// What the medium checker and the space check need to know of one named file, links followed
// the way the copier follows them.
struct FileFacts {
    enum class Kind { Missing, Folder, Regular, Other };

    Kind kind = Kind::Missing;
    // A regular file that the system would start as a program; its copy
    // keeps the permission that says so.
    bool executable = false;
    std::uint64_t size = 0;
    // The bytes the file takes on its volume: a sparse file's holes take
    // nothing, and the last block counts whole.
    std::uint64_t allocated = 0;
    // Missing: why it could not be looked at.
    Error error;
};

FileFacts LookAtFile(const wxString& path);

// The size of the file at `path` as its folder tells it, without opening it
// (for the progress only: 0 when it cannot be asked). Cheaper than
// LookAtFile, which opens the file: under Wine an open costs a dozen server
// requests and may read the file.
std::uint64_t QuickFileSize(const wxString& path);
