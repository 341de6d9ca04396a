#include "freedesktop/desktop_entry.h"

#include <wx/arrstr.h>

#include <vector>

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

// A string value's escapes undone; false for an escape no writer makes.
bool UnescapeValue(const wxString& value, wxString& text) {
    text.clear();
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (*it != '\\') {
            text += *it;
            continue;
        }
        if (++it == value.end()) return false;
        switch (static_cast<wxChar>(*it)) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Exec's arguments, each quoted as QuoteArgument quotes; false for a line
// that holds anything else (an unquoted word, a field code).
bool QuotedArguments(const wxString& line, std::vector<wxString>& arguments) {
    arguments.clear();
    for (auto it = line.begin(); it != line.end();) {
        if (*it == ' ') {
            ++it;
            continue;
        }
        if (*it != '"') {
            // The shell's own name is the one unquoted word written.
            wxString word;
            for (; it != line.end() && *it != ' '; ++it) word += *it;
            if (word != "/bin/sh" && word != "-c") return false;
            arguments.push_back(word);
            continue;
        }
        wxString argument;
        for (++it;; ++it) {
            if (it == line.end()) return false;
            if (*it == '"') break;
            if (*it == '\\') {
                if (++it == line.end()) return false;
                argument += *it;
            } else if (*it == '%') {
                if (++it == line.end() || *it != '%') return false;
                argument += '%';
            } else {
                argument += *it;
            }
        }
        ++it;
        arguments.push_back(argument);
    }
    return true;
}

}  // namespace

wxString DesktopEntryTarget(const std::string& text) {
    const wxString entry = wxString::FromUTF8(text.data(), text.size());
    bool inEntryGroup = false;
    wxString exec;
    for (const wxString& line : wxSplit(entry, '\n', '\0')) {
        if (line.StartsWith("[")) {
            inEntryGroup = line == "[Desktop Entry]";
        } else if (inEntryGroup && line.StartsWith("Exec=", &exec)) {
            break;
        }
    }
    wxString unescaped;
    std::vector<wxString> arguments;
    if (exec.empty() || !UnescapeValue(exec, unescaped) || !QuotedArguments(unescaped, arguments)) {
        return wxString();
    }
    if (arguments.size() == 1 && !arguments[0].StartsWith("/bin/sh")) return arguments[0];
    if (arguments.size() == 4 && arguments[0] == "/bin/sh" && arguments[1] == "-c" &&
        arguments[2] == "exec \"$0\"") {
        return arguments[3];
    }
    return wxString();
}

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
