/*
 * Reads AppName and ShortcutPath back from the values already held in the report and puts the
 * names they lead to before FileNameProblem, where an empty answer means the name will do. The
 * report must therefore have its values filled in before CheckValueNames runs. AppName adds at
 * most one entry to unusableValues, ShortcutPath one for each level that fails.
 */
#include "check/value_names.h"

#include "config/config_keys.h"
#include "config/config_value_rules.h"
#include "platform/file_name_rules.h"
#include "platform/shortcut.h"

namespace {

wxString ValueOf(const CheckReport& report, const char* key) {
    for (const CheckReport::Value& value : report.values) {
        if (value.key == key) return value.text;
    }
    return wxString();
}

void Add(CheckReport& report, const char* key, const wxString& value, const wxString& what,
         const wxString& problem) {
    report.unusableValues.push_back({key, value, what + ": " + problem});
}

}  // namespace

void CheckValueNames(CheckReport& report) {
    const wxString appName = ValueOf(report, ConfigKey::AppName);
    if (!appName.empty()) {
        wxString what = "the install folder's name";
        wxString problem = FileNameProblem(appName);
        if (problem.empty()) {
            // Tried only once the bare name has passed, so a fault in AppName is not reported
            // twice.
            const wxString entry = appName + ShortcutExtension();
            what = "the menu entry \"" + entry + "\"";
            problem = FileNameProblem(entry);
        }
        if (!problem.empty()) Add(report, ConfigKey::AppName, appName, what, problem);
    }

    const wxString shortcutPath = ValueOf(report, ConfigKey::ShortcutPath);
    for (const wxString& level : ShortcutPathLevels(shortcutPath)) {
        // A level of "." stands for the folder it is in, so it names no new folder.
        const wxString problem = level == "." ? wxString() : FileNameProblem(level);
        if (!problem.empty()) {
            Add(report, ConfigKey::ShortcutPath, shortcutPath, "the menu folder \"" + level + "\"",
                problem);
        }
    }
}
