/*
 * Maps a severity to fixed words; FatalError leaves the switch for the last return, so there is a
 * string for any value.
 */
#include "config/config_diagnostic.h"

const char* SeverityName(ConfigDiagnostic::Severity severity) {
    switch (severity) {
        case ConfigDiagnostic::Severity::Warning:
            return "warning";
        case ConfigDiagnostic::Severity::Error:
            return "error";
        case ConfigDiagnostic::Severity::FatalError:
            break;
    }
    return "fatal error";
}
