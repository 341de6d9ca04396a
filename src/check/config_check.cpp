#include "check/config_check.h"

#include <wx/filename.h>

#include <algorithm>
#include <vector>

#include "config/config_key_presence.h"
#include "config/config_keys.h"
#include "config/config_languages.h"
#include "config/config_loader.h"
#include "config/config_value_rules.h"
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

Verdict VerdictOf(ConfigLoader::Outcome outcome) {
    switch (outcome) {
        case ConfigLoader::Outcome::Loaded:
            return Verdict::Usable;
        case ConfigLoader::Outcome::NotARegularFile:
            return Verdict::Missing;
        case ConfigLoader::Outcome::NoGrammar:
            return Verdict::NoGrammar;
        case ConfigLoader::Outcome::NotLocal:
            return Verdict::NonLocalGrammar;
        case ConfigLoader::Outcome::Invalid:
        case ConfigLoader::Outcome::Exception:
            break;
    }
    return Verdict::Invalid;
}

void ReadValues(const ConfigLoader& loader, CheckReport& report) {
    for (const char* key : kKeys) {
        CheckReport::Value value;
        value.key = key;
        value.present = HasKeyElement(loader, key);
        value.text = loader.Value(key);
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

// The wizard refuses these values: they would put the installed files or
// the menu entries outside their folders.
void CheckEscapes(const ConfigLoader& loader, CheckReport& report) {
    const struct {
        const char* key;
        wxString (*problem)(const wxString&);
    } rules[] = {{ConfigKey::AppName, AppNameProblem},
                 {ConfigKey::ShortcutPath, ShortcutPathProblem}};
    for (const auto& rule : rules) {
        // Every language's value: each is the one some reader's wizard takes.
        std::vector<wxString> values{loader.Value(rule.key)};
        for (const wxString& language : KeyLanguages(loader, rule.key)) {
            const wxString value = LocalizedValue(loader, rule.key, {language});
            if (std::find(values.begin(), values.end(), value) == values.end()) {
                values.push_back(value);
            }
        }
        for (const wxString& value : values) {
            const wxString problem = rule.problem(value);
            if (!problem.empty()) report.refusedValues.push_back({rule.key, value, problem});
        }
    }
    if (!report.refusedValues.empty()) report.config = Verdict::ValueRefused;
}

}  // namespace

void CheckConfig(const wxString& folder, CheckReport& report) {
    wxFileName absolute = wxFileName::DirName(folder);
    absolute.MakeAbsolute();
    const wxString medium = absolute.GetPathWithSep();

    XmlLibrary library;
    if (!library.Started()) {
        report.config = Verdict::Invalid;
        report.configDetail = "the XML library did not start: " + library.Error();
        return;
    }

    ConfigLoader loader;
    const ConfigLoader::Outcome outcome =
        loader.Load(medium + "config.xml", [&](const ConfigDiagnostic& found) {
            ConfigDiagnostic diagnostic = found;
            diagnostic.file = NameInMedium(found.file, medium);
            report.diagnostics.push_back(diagnostic);
        });
    report.config = VerdictOf(outcome);
    if (outcome == ConfigLoader::Outcome::Exception) {
        const wxString caption = loader.ExceptionCaption().empty()
                                     ? wxString("Unexpected Exception")
                                     : loader.ExceptionCaption();
        report.configDetail = caption + ": " + loader.ExceptionText();
    }

    // Values of a document read to its end, even one the wizard refuses: the
    // publisher sees what it holds. One cut short by a fatal error holds
    // only its beginning.
    bool whole = HasDocument(loader) && outcome != ConfigLoader::Outcome::Exception;
    for (const ConfigDiagnostic& diagnostic : report.diagnostics) {
        if (diagnostic.severity == ConfigDiagnostic::Severity::FatalError) whole = false;
    }
    if (whole) {
        ReadValues(loader, report);
        ReadLanguages(loader, report);
    }
    if (outcome == ConfigLoader::Outcome::Loaded) CheckEscapes(loader, report);
}
