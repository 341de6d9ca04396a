#pragma once

#include <string>

#include "check/check_report.h"

// The report as one JSON object (UTF-8), for publishers' build pipelines:
// the same content as the text form.
std::string ReportJson(const CheckReport& report);
