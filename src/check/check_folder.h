#pragma once

#include <wx/string.h>

#include "check/check_report.h"

// Checks the medium in `folder` as the wizard would use it.
CheckReport CheckFolder(const wxString& folder);
