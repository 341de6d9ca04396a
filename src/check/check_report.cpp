#include "check/check_report.h"

std::vector<wxString> CheckReport::MissingOrEmptyKeys() const {
    std::vector<wxString> keys;
    for (const Value& value : values) {
        if (value.text.empty()) keys.push_back(value.key);
    }
    return keys;
}

int CheckReport::ExitStatus() const {
    if (!WizardStarts()) return 1;
    if (!MissingOrEmptyKeys().empty() || !skipped.empty()) return 2;
    for (const MediumFile& file : files) {
        if (file.state != MediumFile::State::Fine) return 2;
    }
    return 0;
}

const char* SeverityName(CheckReport::Severity severity) {
    switch (severity) {
        case CheckReport::Severity::Warning:
            return "warning";
        case CheckReport::Severity::Error:
            return "error";
        case CheckReport::Severity::FatalError:
            return "fatal error";
    }
    return "error";
}
