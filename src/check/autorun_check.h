#pragma once

#include <wx/string.h>

#include <vector>

#include "check/check_report.h"

// The program a CD's autorun.inf offers in AutoPlay ("open="), relative to
// the medium: `folder` ends with a separator. Nothing when the medium has
// no autorun.inf or it names no program.
std::vector<CheckReport::MediumFile> CheckAutorun(const wxString& folder);

// The program of an autorun.inf's text: the first word of the [autorun]
// section's open= value (or its quoted start), backslashes made the
// separators of this system. Empty when there is none.
wxString AutorunProgram(const wxString& inf);
