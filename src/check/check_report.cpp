/*
 * Boils a filled report down to the keys without text and to one exit status.
 */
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
    // Tested before the causes of 2, so a medium with both a faulty list and an empty key exits
    // with 3.
    if (fileList.present && !fileList.Fine()) return 3;
    if (!MissingOrEmptyKeys().empty() || !unusableValues.empty() || !skipped.empty() ||
        !languageGaps.empty()) {
        return 2;
    }
    for (const MediumFile& file : files) {
        if (file.state != MediumFile::State::Fine && file.state != MediumFile::State::Absent) {
            return 2;
        }
    }
    return 0;
}
