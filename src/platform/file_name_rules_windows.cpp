#include "platform/file_name_rules.h"

namespace {

constexpr std::size_t kNameMax = 255;

// Device names that Windows takes whatever extension follows them.
bool IsDeviceName(const wxString& name) {
    const wxString stem = name.BeforeFirst('.').Upper().Trim();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : kDevices) {
        if (stem == device) return true;
    }
    return stem.length() == 4 && (stem.StartsWith("COM") || stem.StartsWith("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

wxString FileNameProblem(const wxString& name) {
    if (name.empty()) return "it is empty";
    for (const wxUniChar c : name) {
        if (c.GetValue() < 0x20 || wxString("<>:\"/\\|?*").Find(c) != wxNOT_FOUND) {
            return c.GetValue() < 0x20 ? wxString("it holds a control character")
                                       : wxString::Format("it holds \"%s\"", wxString(c));
        }
    }
    if (name.Last() == ' ' || name.Last() == '.') return "it ends with a space or a dot";
    if (IsDeviceName(name)) return "it is the name of a device";
    // The framework's strings are UTF-16 here, as the file system counts.
    if (name.length() > kNameMax) {
        return wxString::Format("it is %zu characters long; file names may have %zu at most",
                                name.length(), kNameMax);
    }
    return wxString();
}

// Windows' rules hold on every volume it writes: the same as above.
wxString ForbiddenNameProblem(const wxString& name) { return FileNameProblem(name); }
