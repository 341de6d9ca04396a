#pragma once

#include <wx/string.h>

#include <cstdint>

#include "install/install_plan.h"
#include "install/medium_size.h"
#include "platform/error.h"

// What a destination offers an installation: the space it needs there and
// the space the volume that would hold it has.
struct SpaceFigures {
    wxString destination;  // as it was asked for
    // The deepest existing folder of the install folder, which was asked;
    // empty when there is none (an empty destination).
    wxString folder;
    std::uint64_t required = 0;
    std::uint64_t available = 0;
    Error error;  // the volume could not be asked

    bool Known() const { return !folder.empty() && !error; }
    // Unknown figures refuse nothing: the copy reports what fails.
    bool Fits() const { return !Known() || required <= available; }
};

// The figures for installing the medium as `plan` says.
SpaceFigures MeasureDestination(const MediumSize& medium, const InstallPlan& plan);

// Whether the installation may write where `plan`'s install folder would
// be made: tried in its deepest existing folder, named in `folder`. No
// error when there is no such folder to try.
Error TryWritingDestination(const InstallPlan& plan, wxString& folder);
