/*
 * Builds the report as one JSON object and returns it as indented UTF-8 text ending in a newline.
 * Config and FileList make the two larger nested objects, Problem makes the entries of both lists
 * of values, and the report's wxStrings pass through Utf8 on their way in. The words for states,
 * verdicts and bounds come from shared name functions instead of being spelled out here.
 */
#include "check/report_json.h"

#include <nlohmann/json.hpp>

#include "check/report_text.h"

namespace {

// Ordered: the keys come out in the order the report tells them.
using json = nlohmann::ordered_json;

// The length is passed along, so a NUL inside the text does not cut it short.
std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// nlohmann reads a braced list as an object when each item is a pair that starts with a string;
// any other item would turn the whole into an array.
json Problem(const CheckReport::ValueProblem& problem) {
    return {{"key", Utf8(problem.key)},
            {"value", Utf8(problem.text)},
            {"reason", Utf8(problem.reason)}};
}

json Config(const CheckReport& report) {
    // Made an array explicitly: a default json is null, so an empty list would otherwise come out
    // as null instead of [].
    json diagnostics = json::array();
    for (const ConfigDiagnostic& d : report.diagnostics) {
        diagnostics.push_back({{"file", Utf8(d.file)},
                               {"line", d.line},
                               {"column", d.column},
                               {"severity", SeverityName(d.severity)},
                               {"message", Utf8(d.message)}});
    }
    json refused = json::array();
    for (const CheckReport::ValueProblem& r : report.refusedValues) refused.push_back(Problem(r));
    json unusable = json::array();
    for (const CheckReport::ValueProblem& u : report.unusableValues) unusable.push_back(Problem(u));
    // `usable` follows WizardStarts(), the same test that makes the text form print "config.xml:
    // valid"; `verdict` names the reason. `bound` is null unless the verdict is TooLarge.
    json config = {{"usable", report.WizardStarts()},
                   {"verdict", ConfigVerdictName(report.config)},
                   {"bound", report.config == CheckReport::ConfigVerdict::TooLarge
                                 ? json(ConfigBoundName(report.configBound))
                                 : json(nullptr)},
                   {"diagnostics", diagnostics},
                   {"refused_values", refused},
                   {"unusable_values", unusable}};
    // Added only when there is something to say, so readers must expect the key to be missing.
    if (!report.configDetail.empty()) config["detail"] = Utf8(report.configDetail);
    return config;
}

// null for a medium without a list.
json FileList(const CheckReport::FileListCheck& list) {
    if (!list.present) return nullptr;
    json malformed = json::array();
    for (const auto& line : list.malformed) {
        malformed.push_back({{"line", line.line}, {"reason", Utf8(line.reason)}});
    }
    json problems = json::array();
    for (const auto& file : list.problems) {
        problems.push_back({{"path", Utf8(file.path)},
                            {"state", ListedStateName(file.state)},
                            {"detail", Utf8(file.detail)}});
    }
    json unlisted = json::array();
    for (const wxString& path : list.unlisted) unlisted.push_back(Utf8(path));
    json out = {{"fine", list.Fine()},    {"listed", list.listed},    {"matching", list.matching},
                {"malformed", malformed}, {"listed_files", problems}, {"unlisted", unlisted}};
    // Like `detail` in Config, this key exists only when it has a text.
    if (!list.error.empty()) out["error"] = Utf8(list.error);
    return out;
}

}  // namespace

std::string ReportJson(const CheckReport& report) {
    // A missing key is null, an empty one "", so the two stay apart.
    json values = json::object();
    // Per language, only what differs from the values above.
    json byLanguage = json::object();
    for (const CheckReport::Value& value : report.values) {
        values[Utf8(value.key)] = value.present ? json(Utf8(value.text)) : json(nullptr);
        for (const auto& [language, text] : value.otherwise) {
            // Indexing creates the language's object on first use, so a language that differs in
            // no value has no entry in `values_by_language`.
            byLanguage[Utf8(language)][Utf8(value.key)] = Utf8(text);
        }
    }
    json missing = json::array();
    for (const wxString& key : report.MissingOrEmptyKeys()) missing.push_back(Utf8(key));

    json files = json::array();
    for (const CheckReport::MediumFile& file : report.files) {
        files.push_back({{"role", Utf8(file.role)},
                         {"path", Utf8(file.path)},
                         {"state", MediumStateName(file.state)},
                         {"detail", Utf8(file.detail)}});
    }
    json skipped = json::array();
    for (const CheckReport::Skipped& s : report.skipped) {
        skipped.push_back({{"path", Utf8(s.path)}, {"reason", Utf8(s.reason)}});
    }

    json languages = json::array();
    for (const wxString& language : report.languages) languages.push_back(Utf8(language));
    json gaps = json::array();
    for (const CheckReport::LanguageGap& gap : report.languageGaps) {
        gaps.push_back({{"key", Utf8(gap.key)}, {"language", Utf8(gap.language)}});
    }

    // `values` is null when the report holds no values at all, while the other collections built
    // above stay [] or {} when empty. `exit_status` is the number main returns, so saved output
    // still tells the result.
    const json out = {
        {"folder", Utf8(report.folder)},
        {"exit_status", report.ExitStatus()},
        {"config", Config(report)},
        {"values", report.values.empty() ? json(nullptr) : values},
        {"values_by_language", byLanguage},
        {"missing_or_empty_keys", missing},
        {"languages", languages},
        {"language_gaps", gaps},
        {"files", files},
        {"not_installed", skipped},
        {"installs",
         {{"files", report.installedFiles},
          {"bytes", report.installedBytes},
          {"installed_size", report.installedSize}}},
        {"sha256sums", FileList(report.fileList)},
    };
    // Invalid UTF-8 cannot come from wxString's own encoder; replace rather
    // than throw should that ever change.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
