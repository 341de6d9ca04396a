/*
 * Decides whether the two config.xml values that become folder names can be used, answering with
 * the reason or an empty text. Separators come from wxFileName and forbidden names from the
 * platform rules, so the answer depends on the running system: a backslash separates levels on
 * Windows but not on Linux. ShortcutPath is judged level by level, AppName as a single name.
 */
#include "config/config_value_rules.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "platform/file_name_rules.h"

namespace {

bool HoldsSeparator(const wxString& value) {
    return value.find_first_of(wxFileName::GetPathSeparators()) != wxString::npos;
}

bool IsAbsolute(const wxString& value) {
    if (value.empty()) return false;
    if (wxFileName::IsPathSeparator(value[0])) return true;
    const wxFileName name(value);
    // HasVolume catches "C:menu", which is not absolute but still leaves the folder it would be
    // joined to.
    return name.IsAbsolute() || name.HasVolume();
}

}  // namespace

wxString AppNameProblem(const wxString& appName) {
    if (appName.empty()) return "AppName is empty";
    if (appName == "." || appName == "..") {
        return wxString::Format("AppName \"%s\" names no folder of its own", appName);
    }
    if (HoldsSeparator(appName)) return "AppName holds a path separator";
    const wxString forbidden = ForbiddenNameProblem(appName);
    if (!forbidden.empty()) return "AppName cannot name a folder here: " + forbidden;
    return wxString();
}

std::vector<wxString> ShortcutPathLevels(const wxString& shortcutPath) {
    std::vector<wxString> found;
    // wxTOKEN_STRTOK drops empty tokens: "Games//Chess/" gives "Games" and "Chess".
    wxStringTokenizer levels(shortcutPath, wxFileName::GetPathSeparators(), wxTOKEN_STRTOK);
    while (levels.HasMoreTokens()) found.push_back(levels.GetNextToken());
    return found;
}

wxString ShortcutPathProblem(const wxString& shortcutPath) {
    if (IsAbsolute(shortcutPath)) return "ShortcutPath is an absolute path";
    for (const wxString& level : ShortcutPathLevels(shortcutPath)) {
        if (level == "..") return "ShortcutPath holds a \"..\" level";
        // A "." level stays in the same folder, so it skips the name check.
        const wxString forbidden = level == "." ? wxString() : ForbiddenNameProblem(level);
        if (!forbidden.empty()) {
            return "ShortcutPath's level \"" + level + "\" cannot name a folder here: " + forbidden;
        }
    }
    return wxString();
}
