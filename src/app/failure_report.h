#pragma once

#include <wx/string.h>

#include "install/copy_observer.h"

// The box that ends an installation which lost files or the user's menu
// entries.
struct FailureReport {
    // How many, and the first few with their reasons.
    wxString text;
    // The whole of it, every file with its reason, when the text leaves
    // some out; empty otherwise.
    wxString details;
};

// A file of the medium is named by its path on the medium, with what the
// medium did (cannot be read, damaged) where reading it failed.
FailureReport DescribeInstallFailures(const CopyFailures& copyFailures,
                                      const CopyFailures& shortcutFailures);
