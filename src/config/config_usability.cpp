/*
 * Turns what happened while config.xml was loaded into a ConfigRefusal. JudgeLibrary answers for
 * the library's start and JudgeConfig for the parse, adding the check of the two folder-naming
 * values only when the parse itself gave no reason to refuse. EveryReader builds reader lists in
 * the form JudgeConfig takes. No state is kept here: each result comes from the arguments alone.
 */
#include "config/config_usability.h"

#include <wx/translation.h>

#include <algorithm>

#include "config/config_keys.h"
#include "config/config_languages.h"
#include "config/config_value_rules.h"
#include "config/xml_library.h"

namespace {

// Exception leaves the switch by break, so the final return also catches a value outside the
// enumeration and counts it as a refusal.
ConfigRefusal::Why WhyOf(ConfigLoader::Outcome outcome) {
    switch (outcome) {
        case ConfigLoader::Outcome::Loaded:
            return ConfigRefusal::Why::None;
        case ConfigLoader::Outcome::NotARegularFile:
            return ConfigRefusal::Why::NotARegularFile;
        case ConfigLoader::Outcome::NoGrammar:
            return ConfigRefusal::Why::NoGrammar;
        case ConfigLoader::Outcome::NotLocal:
            return ConfigRefusal::Why::NotLocal;
        case ConfigLoader::Outcome::Invalid:
            return ConfigRefusal::Why::Invalid;
        case ConfigLoader::Outcome::TooLarge:
            return ConfigRefusal::Why::TooLarge;
        case ConfigLoader::Outcome::Exception:
            break;
    }
    return ConfigRefusal::Why::Exception;
}

// Readers who get the same value share one entry: three readers seeing "..", ".." and "App" as
// AppName give a single refused value. `seen` starts afresh for each key, so the same text can be
// refused once under each.
void AddRefusedValues(const ConfigLoader& loader, const std::vector<std::vector<wxString>>& readers,
                      ConfigRefusal& refusal) {
    const struct {
        const char* key;
        wxString (*problem)(const wxString&);
    } rules[] = {{ConfigKey::AppName, AppNameProblem},
                 {ConfigKey::ShortcutPath, ShortcutPathProblem}};
    for (const auto& rule : rules) {
        std::vector<wxString> seen;
        for (const std::vector<wxString>& reader : readers) {
            const wxString value = LocalizedValue(loader, rule.key, reader);
            if (std::find(seen.begin(), seen.end(), value) != seen.end()) continue;
            seen.push_back(value);
            const wxString problem = rule.problem(value);
            if (!problem.empty()) refusal.values.push_back({rule.key, value, problem});
        }
    }
    // Left untouched when no value is refused, so `why` stays None.
    if (!refusal.values.empty()) refusal.why = ConfigRefusal::Why::ValueRefused;
}

}  // namespace

ConfigRefusal JudgeLibrary(const XmlLibrary& library) {
    ConfigRefusal refusal;
    if (!library.Started()) {
        refusal.why = ConfigRefusal::Why::LibraryNotStarted;
        refusal.caption = "XMLException";
        refusal.text = library.Error();
    }
    return refusal;
}

ConfigRefusal JudgeConfig(const ConfigLoader& loader, ConfigLoader::Outcome outcome,
                          const std::vector<std::vector<wxString>>& readers) {
    ConfigRefusal refusal;
    refusal.why = WhyOf(outcome);
    refusal.bound = loader.Broken();
    if (refusal.why == ConfigRefusal::Why::Exception) {
        // An empty caption means an exception of no kind the loader names. wxTRANSLATE only marks
        // the texts for the catalogue; they are stored untranslated.
        if (loader.ExceptionCaption().empty()) {
            refusal.caption = wxTRANSLATE("Unexpected Exception");
            refusal.text = wxTRANSLATE("Unexpected Exception in xmlConfig::xmlConfig().");
        } else {
            refusal.caption = loader.ExceptionCaption();
            refusal.text = loader.ExceptionText();
        }
    }
    if (!refusal) AddRefusedValues(loader, readers, refusal);
    return refusal;
}

std::vector<std::vector<wxString>> EveryReader(const ConfigLoader& loader) {
    // Starts with one reader whose language list is empty. If AppName is given in en and de and
    // ShortcutPath in de, the result is {}, {en}, {de}.
    std::vector<std::vector<wxString>> readers{{}};
    for (const char* key : {ConfigKey::AppName, ConfigKey::ShortcutPath}) {
        for (const wxString& language : KeyLanguages(loader, key)) {
            const std::vector<wxString> reader{language};
            if (std::find(readers.begin(), readers.end(), reader) == readers.end()) {
                readers.push_back(reader);
            }
        }
    }
    return readers;
}
