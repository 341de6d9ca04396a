#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "check/check_report.h"

// The medium as the copy sees it: the files it installs, with their sizes,
// and those it leaves out, with why. Taken from the copier's own walk, so
// the checker and the installer agree by construction.
struct MediumListing {
    struct File {
        wxString path;  // relative to the medium
        std::uint64_t size = 0;
    };
    std::vector<File> installed;
    std::vector<CheckReport::Skipped> skipped;
    // What the installed files take on a volume of 4 KiB blocks.
    std::uint64_t installedSize = 0;
};

MediumListing ListMedium(const wxString& folder);
