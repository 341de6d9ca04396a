/*
 * Puts a config.xml into a temporary folder, runs a ConfigLoader over it and hands back the
 * outcome with the diagnostics it reported. A test that has only a text calls LoadText; one that
 * needs grammars or special files beside config.xml fills a Folder and calls Load with its own
 * loader, which it can still question afterwards.
 */
#pragma once

// config.xml fixtures for the loader's tests, on Linux and under Wine.

#include <wx/string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_loader.h"
#include "fixtures.h"

namespace config_test {

namespace fs = std::filesystem;

inline const fs::path kData = fs::u8path(OSTREL_TEST_DATA) / "config";

inline std::string Utf8(const wxString& text) { return text.utf8_string(); }

// A fresh folder to put a config.xml and its grammars in.
class Folder {
  public:
    fs::path operator/(const std::string& name) const { return m_folder.path() / fs::u8path(name); }
    void Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps each newline as one byte on Windows too. The temporary stream closes
        // at the end of the statement, so the file is complete before a loader opens it.
        std::ofstream(*this / name, std::ios::binary) << text;
    }
    void CopyFixture(const std::string& fixture, const std::string& as = "config.xml") const {
        fs::copy_file(kData / fixture, *this / as);
    }

  private:
    test_fixtures::TempFolder m_folder;
};

struct Loaded {
    ConfigLoader::Outcome outcome;
    std::vector<ConfigDiagnostic> diagnostics;
};

inline Loaded Load(ConfigLoader& loader, const fs::path& config) {
    Loaded result{};
    result.outcome = loader.Load(test_fixtures::Wx(config), [&](const ConfigDiagnostic& d) {
        result.diagnostics.push_back(d);
    });
    return result;
}

// Loads `text` as the config.xml of a fresh folder.
inline Loaded LoadText(const std::string& text) {
    // The folder and the loader end with this call; only the outcome and the collected diagnostics
    // outlive it.
    Folder folder;
    folder.Write("config.xml", text);
    ConfigLoader loader;
    return Load(loader, folder / "config.xml");
}

// One line per diagnostic, as file:line:column: severity: message, and an empty text for none.
inline std::string Describe(const std::vector<ConfigDiagnostic>& diagnostics) {
    std::string text;
    for (const ConfigDiagnostic& d : diagnostics) {
        text += Utf8(d.file) + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) +
                ": " + SeverityName(d.severity) + ": " + Utf8(d.message) + "\n";
    }
    return text;
}

// `depth` nested elements, the innermost holding `inner`.
inline std::string Nested(int depth, const std::string& inner) {
    // The grammar declares the element as ANY, so it may hold itself at every depth.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a ANY>\n]>\n";
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text + "\n";
}

}  // namespace config_test
