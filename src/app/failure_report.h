#pragma once

#include <wx/string.h>

#include "install/copy_observer.h"

// The text of the box that ends an installation which lost files: how many,
// and the first few with their reasons.
wxString DescribeCopyFailures(const CopyFailures& failures);
