#include "check/config_check.h"

#include <wx/filename.h>

#include <algorithm>
#include <vector>

#include "config/config_key_presence.h"
#include "config/config_keys.h"
#include "config/config_languages.h"
#include "config/config_loader.h"
#include "config/config_usability.h"
#include "config/medium_names.h"
#include "config/xml_library.h"

namespace {

using Verdict = CheckReport::ConfigVerdict;

const char* const kKeys[] = {
    ConfigKey::Caption, ConfigKey::WelcomeText, ConfigKey::LicenseText, ConfigKey::LocationText,
    ConfigKey::AppName, ConfigKey::ExePath,     ConfigKey::ShortcutPath};

// Files inside the medium are named relative to it, as the publisher sees
// them; others keep the name the parser gave. The loader hands grammars and
// entities to the parser as local paths joined onto the medium's.
wxString NameInMedium(const wxString& file, const wxString& medium) {
    return file.StartsWith(medium) ? file.Mid(medium.length()) : file;
}

Verdict VerdictOf(ConfigRefusal::Why why) {
    switch (why) {
        case ConfigRefusal::Why::None:
            return Verdict::Usable;
        case ConfigRefusal::Why::NotARegularFile:
            return Verdict::Missing;
        case ConfigRefusal::Why::NoGrammar:
            return Verdict::NoGrammar;
        case ConfigRefusal::Why::NotLocal:
            return Verdict::NonLocalGrammar;
        case ConfigRefusal::Why::ValueRefused:
            return Verdict::ValueRefused;
        case ConfigRefusal::Why::TooLarge:
            return Verdict::TooLarge;
        case ConfigRefusal::Why::LibraryNotStarted:
        case ConfigRefusal::Why::Invalid:
        case ConfigRefusal::Why::Exception:
            break;
    }
    return Verdict::Invalid;
}

// The wizard's own lookup: the person's language, else the first element
// without one, else the first.
void ReadValues(const ConfigLoader& loader, CheckReport& report) {
    for (const char* key : kKeys) {
        CheckReport::Value value;
        value.key = key;
        value.present = HasKeyElement(loader, key);
        value.text = LocalizedValue(loader, key, {});
        for (const wxString& language : report.languages) {
            // A regional language falls back to its language, as the
            // desktop's candidates do.
            const wxString text =
                LocalizedValue(loader, key, {language, language.BeforeFirst('_')});
            if (text != value.text) value.otherwise.emplace_back(language, text);
        }
        report.values.push_back(value);
    }
}

void ReadLanguages(const ConfigLoader& loader, CheckReport& report) {
    std::vector<std::vector<wxString>> perKey;
    for (const char* key : kKeys) {
        perKey.push_back(KeyLanguages(loader, key));
        for (const wxString& language : perKey.back()) {
            if (std::find(report.languages.begin(), report.languages.end(), language) ==
                report.languages.end()) {
                report.languages.push_back(language);
            }
        }
    }
    for (size_t i = 0; i < perKey.size(); ++i) {
        if (perKey[i].empty()) continue;
        for (const wxString& language : report.languages) {
            if (std::find(perKey[i].begin(), perKey[i].end(), language) == perKey[i].end()) {
                report.languageGaps.push_back({kKeys[i], language});
            }
        }
    }
}

}  // namespace

void CheckConfig(const wxString& folder, CheckReport& report) {
    wxFileName absolute = wxFileName::DirName(folder);
    absolute.MakeAbsolute();
    const wxString medium = absolute.GetPathWithSep();

    XmlLibrary library;
    if (const ConfigRefusal refusal = JudgeLibrary(library)) {
        report.config = VerdictOf(refusal.why);
        report.configDetail = "the XML library did not start: " + refusal.text;
        return;
    }

    ConfigLoader loader;
    const ConfigLoader::Outcome outcome =
        loader.Load(medium + MediumName::Config, [&](const ConfigDiagnostic& found) {
            ConfigDiagnostic diagnostic = found;
            diagnostic.file = NameInMedium(found.file, medium);
            report.diagnostics.push_back(diagnostic);
        });
    // Every reader's value: a medium some reader's wizard refuses is refused.
    const ConfigRefusal refusal = JudgeConfig(loader, outcome, EveryReader(loader));
    report.config = VerdictOf(refusal.why);
    report.configBound = refusal.bound;
    if (refusal.why == ConfigRefusal::Why::Exception) {
        report.configDetail = refusal.caption + ": " + refusal.text;
    }
    for (const RefusedValue& refused : refusal.values) {
        report.refusedValues.push_back({refused.key, refused.value, refused.problem});
    }

    // Values of a document read to its end, even one the wizard refuses: the
    // publisher sees what it holds. One cut short by a fatal error holds
    // only its beginning.
    bool whole = HasDocument(loader) && outcome != ConfigLoader::Outcome::Exception;
    for (const ConfigDiagnostic& diagnostic : report.diagnostics) {
        if (diagnostic.severity == ConfigDiagnostic::Severity::FatalError) whole = false;
    }
    if (whole) {
        ReadLanguages(loader, report);
        ReadValues(loader, report);
    }
}
