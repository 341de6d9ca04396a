#include "freedesktop/desktop_entry.h"

namespace {

// The escapes every string value understands. Spaces at either end would be
// taken for padding around the value, so they are escaped too.
wxString EscapeValue(const wxString& value) {
    wxString escaped;
    for (std::size_t i = 0; i < value.length(); ++i) {
        const wxUniChar c = value[i];
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == ' ' && (i == 0 || i + 1 == value.length())) {
            escaped += "\\s";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// One argument of Exec, always quoted so that no character of the path can
// split it or reach a shell; '%' is doubled so it is never a field code.
wxString QuoteArgument(const wxString& argument) {
    wxString quoted = "\"";
    for (const wxUniChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// GLib takes an entry whose program does not exist for a broken one, and it
// looks for the program before it turns "%%" back into '%'. A target whose
// path holds '%' is therefore started through the shell's exec, the path
// being an argument of its own, which GLib expands before the start.
wxString ExecLine(const wxString& target) {
    if (target.Find('%') == wxNOT_FOUND) return QuoteArgument(target);
    return "/bin/sh -c " + QuoteArgument("exec \"$0\"") + ' ' + QuoteArgument(target);
}

wxString FolderOf(const wxString& target) {
    const int slash = target.Find('/', true);
    if (slash == wxNOT_FOUND) return wxString();
    return slash == 0 ? wxString("/") : target.Left(static_cast<std::size_t>(slash));
}

}  // namespace

std::string DesktopEntryText(const wxString& target, const ShortcutLabel& label) {
    wxString text = "[Desktop Entry]\nType=Application\n";
    const bool translated = !label.untranslated.empty();
    text += "Name=" + EscapeValue(translated ? label.untranslated : label.name) + '\n';
    if (translated) {
        for (const auto& [language, name] : label.translations) {
            text += "Name[" + language + "]=" + EscapeValue(name) + '\n';
        }
    }
    if (!label.icon.empty()) text += "Icon=" + EscapeValue(label.icon) + '\n';
    text += "Exec=" + EscapeValue(ExecLine(target)) + '\n';
    const wxString folder = FolderOf(target);
    if (!folder.empty()) text += "Path=" + EscapeValue(folder) + '\n';
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
