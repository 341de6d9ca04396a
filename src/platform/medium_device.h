#pragma once

// What the system tells of the device a medium's folder is read from, for
// choosing how to read it. Every field is false when the system does not
// say.

#include <wx/string.h>

struct MediumDevice {
    // A CD, DVD or Blu-ray drive, or a disc's own file system (ISO 9660,
    // UDF): one head, a long seek.
    bool optical = false;
    // A device that pays for seeking (a spinning disk).
    bool rotational = false;
};

MediumDevice ProbeMediumDevice(const wxString& folder);
