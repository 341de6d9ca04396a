/*
 * Checks which of several elements with the same key answers for a reader's languages. Each test
 * loads one fixture once and then asks LocalizedValue for many pairs of key and wanted languages,
 * so the choice is made at lookup and not at load. KeyLanguages is checked on the same loaded
 * document.
 */
#include "config/config_languages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_loader.h"
#include "config/xml_library.h"
#include "platform/ui_languages.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(OSTREL_TEST_DATA) / "config";

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// The wanted names pass through LanguageCandidates first, so a case covers both steps: widening a
// name such as de_DE.UTF-8 to what may match, and choosing the element.
std::vector<wxString> Candidates(std::initializer_list<const char*> wanted) {
    return LanguageCandidates(std::vector<wxString>(wanted.begin(), wanted.end()));
}

}  // namespace

TEST(ConfigLanguages, TheReadersLanguageElseTheFirstWithoutOneElseTheFirst) {
    // Declared before the loader, so it is destroyed after it; the loader works within the
    // library's lifetime.
    XmlLibrary library;
    ConfigLoader loader;
    ASSERT_EQ(loader.Load(wxString::FromUTF8((kData / "languages.xml").string()), nullptr),
              ConfigLoader::Outcome::Loaded);
    // The wanted languages are tried in order: with eo before ja, nothing matches eo, so the
    // Japanese caption answers. The empty list skips Candidates and goes to the lookup as it is.
    const struct {
        std::vector<wxString> wanted;
        const char* key;
        const char* value;
    } cases[] = {
        {Candidates({"de_DE.UTF-8"}), "Caption", "Einrichtung"},  // region falls back
        {Candidates({"pt_BR"}), "Caption", "Instalação"},         // "pt-BR" matches
        {Candidates({"pt_PT"}), "Caption", "Setup"},              // pt-BR is not pt: no match
        {Candidates({"ja_JP"}), "Caption", "セットアップ"},
        {Candidates({"eo", "ja"}), "Caption", "セットアップ"},  // a later preference
        {Candidates({"fi"}), "Caption", "Setup"},               // first without xml:lang
        {{}, "Caption", "Setup"},                               // C locale
        {Candidates({"fr"}), "WelcomeText", "Bienvenue"},       // inherited from <texts>
        {Candidates({"de"}), "WelcomeText", "Willkommen"},
        {Candidates({"fi"}), "WelcomeText", "Welcome"},  // xml:lang="" is none
        {Candidates({"fi"}), "AppName", "Uhr"},          // all marked: the first
        {Candidates({"ja"}), "AppName", "時計"},
        {Candidates({"de"}), "EXEPath", ""},
    };
    for (const auto& c : cases) {
        // Both sides are compared as UTF-8 bytes. The message asks for the first wanted language
        // only when there is one, since front() on an empty vector is undefined.
        EXPECT_EQ(Utf8(LocalizedValue(loader, c.key, c.wanted)), c.value)
            << c.key << " " << (c.wanted.empty() ? wxString("C") : c.wanted.front());
    }
    // Languages come back with an underscore, pt_BR for pt-BR, and the caption without a language
    // adds no entry.
    EXPECT_EQ(KeyLanguages(loader, "Caption"), (std::vector<wxString>{"de", "pt_BR", "ja"}));
    // The inherited fr counts like one written on the element itself; the empty xml:lang does not.
    EXPECT_EQ(KeyLanguages(loader, "WelcomeText"), (std::vector<wxString>{"fr", "de"}));
    EXPECT_TRUE(KeyLanguages(loader, "EXEPath").empty());
}

// Without xml:lang, every language reads the same: the element's text.
TEST(ConfigLanguages, AMediumWithoutLanguagesReadsAsBefore) {
    XmlLibrary library;
    ConfigLoader loader;
    ASSERT_EQ(loader.Load(wxString::FromUTF8((kData / "internal_dtd.xml").string()), nullptr),
              ConfigLoader::Outcome::Loaded);
    const std::pair<const char*, const char*> values[] = {
        {"Caption", "Internal grammar"}, {"AppName", "Foo"}, {"EXEPath", ""}, {"Missing", ""}};
    // An empty element and a key the document lacks both read as an empty text, whichever
    // languages are wanted.
    for (const auto& [key, value] : values) {
        for (const auto& wanted : {Candidates({"de"}), Candidates({}), Candidates({"ja_JP"})}) {
            EXPECT_EQ(Utf8(LocalizedValue(loader, key, wanted)), value) << key;
        }
    }
}
