#pragma once

#include <wx/string.h>

#include "install/copy_observer.h"

// The text of the box that ends an installation which lost files or the
// user's menu entries: how many, and the first few with their reasons.
wxString DescribeInstallFailures(const CopyFailures& copyFailures,
                                 const CopyFailures& shortcutFailures);
