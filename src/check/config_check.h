#pragma once

#include <wx/string.h>

#include "check/check_report.h"

// Loads `folder`config.xml (`folder` ends with a separator) through the
// wizard's own loader and fills the configuration part of the report: the
// parser's messages, the verdict, and the seven values as the wizard gets
// them.
void CheckConfig(const wxString& folder, CheckReport& report);
