#pragma once

#include <wx/string.h>

#include "check/check_report.h"

// The report for a person at a terminal. Parser messages keep the form
// FILE:LINE:COLUMN: SEVERITY: MESSAGE, which editors and build logs know.
wxString ReportText(const CheckReport& report);

// Short words for the states and verdicts, shared by both output forms.
const char* ConfigVerdictName(CheckReport::ConfigVerdict verdict);
const char* MediumStateName(CheckReport::MediumFile::State state);
const char* ListedStateName(CheckReport::FileListCheck::Listed::State state);
