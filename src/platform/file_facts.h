#pragma once

#include <wx/string.h>

#include <cstdint>

#include "platform/error.h"

// What the medium checker needs to know of one named file, links followed
// the way the copier follows them.
struct FileFacts {
    enum class Kind { Missing, Folder, Regular, Other };

    Kind kind = Kind::Missing;
    // A regular file that the system would start as a program; its copy
    // keeps the permission that says so.
    bool executable = false;
    std::uint64_t size = 0;
    // Missing: why it could not be looked at.
    Error error;
};

FileFacts LookAtFile(const wxString& path);
