#include "check/check_folder.h"

#include "check/config_check.h"
#include "check/file_list_check.h"
#include "check/medium_check.h"
#include "check/value_names.h"
#include "config/config_keys.h"
#include "platform/path_separator.h"

CheckReport CheckFolder(const wxString& folder) {
    CheckReport report;
    report.folder = folder;
    const wxString medium = WithTrailingSeparator(folder);
    CheckConfig(medium, report);

    // The program is looked for only where the wizard would look: it needs
    // a usable config.xml to know its name.
    wxString exePath;
    if (report.WizardStarts()) {
        CheckValueNames(report);
        for (const CheckReport::Value& value : report.values) {
            if (value.key == ConfigKey::ExePath) exePath = value.text;
        }
    }
    CheckMedium(medium, exePath, report);
    CheckFileList(medium, report);
    return report;
}
