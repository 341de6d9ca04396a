#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>

// One problem the XML library, or the loader itself, found in config.xml or
// in a grammar or entity it names.
struct ConfigDiagnostic {
    enum class Severity { Warning, Error, FatalError };

    Severity severity;
    wxString file;         // the system id of the file the problem is in
    std::uint64_t line;    // 0 when the problem has no position
    std::uint64_t column;  // 0 when the problem has no position
    wxString message;      // the parser's own text, or the loader's
};

using ConfigDiagnosticSink = std::function<void(const ConfigDiagnostic&)>;

// "warning", "error" or "fatal error".
const char* SeverityName(ConfigDiagnostic::Severity severity);
