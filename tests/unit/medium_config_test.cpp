/*
 * Writes or copies small XML documents into folders on disk, loads them as a medium's
 * configuration and compares the outcome with tables of expected values. Most tests go through
 * Medium, which lays out a folder and hands its path to LoadMediumConfig; the result carries both
 * a refusal, which tests as false when the document was accepted, and the config fields. The last
 * test skips the medium and asks a ConfigLoader for single keys, which pins the lookup rules on
 * their own.
 */
#include "config/medium_config.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "config/config_languages.h"
#include "config/xml_library.h"
#include "config_document.h"
#include "config_fixtures.h"

using namespace config_test;
using Why = ConfigRefusal::Why;

namespace {

// A medium folder holding one fixture as config.xml, with the grammars it
// may refer to.
class Medium : public Folder {
  public:
    // An empty fixture name leaves the folder without a config.xml, which is how the missing-file
    // case is made. The grammars are copied either way, so documents written later with Write can
    // refer to them as well.
    explicit Medium(const std::string& fixture = "") {
        if (!fixture.empty()) CopyFixture(fixture);
        CopyFixture("setup.dtd", "setup.dtd");
        CopyFixture("setup.xsd", "setup.xsd");
    }
    wxString Path() const { return test_fixtures::Wx(*this / ""); }
    MediumConfigLoad Load(const std::vector<wxString>& languages = {}) const {
        return LoadMediumConfig(Path(), languages);
    }
};

// Both values are escaped here because ConfigDocument takes its values as markup;
// EachKeyReachesItsField relies on that to pass CDATA and comments through.
std::string AppAndMenu(const std::string& appName, const std::string& shortcutPath) {
    return test_fixtures::ConfigDocument(
        {{"AppName", test_fixtures::XmlEscaped(appName)},
         {"ShortcutPath", test_fixtures::XmlEscaped(shortcutPath)}});
}

}  // namespace

TEST(MediumConfig, DocumentsWithAGrammarGiveEveryKey) {
    const struct {
        const char* fixture;
        const char* caption;
    } cases[] = {
        {"internal_dtd.xml", "Internal grammar"},
        {"external_dtd.xml", "External grammar"},
        {"schema.xml", "Schema grammar"},
        {"warnings_only.xml", "Only warnings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The Medium is a temporary that ends with this statement, so the checks below work from
        // the returned load alone.
        const MediumConfigLoad load = Medium(c.fixture).Load();
        EXPECT_FALSE(load.refusal) << Utf8(load.refusal.text);
        EXPECT_EQ(load.config.caption, wxString::FromUTF8(c.caption));
        EXPECT_EQ(load.config.appName, "Foo");
    }
}

// Each key lands in its own field, as the document's first element of that
// name holds it, whole.
TEST(MediumConfig, EachKeyReachesItsField) {
    Medium medium;
    // The values test how text is gathered: "w" followed by a CDATA section holding " <b> " gives
    // "w <b> ", and the comment inside "o<!-- no -->n" drops out to leave "on". Blanks and the
    // newline in LicenseText must survive untrimmed. Caption appears twice, and the later "second"
    // must not replace the first.
    medium.Write("config.xml", test_fixtures::ConfigDocument({{"Caption", "c ✓"},
                                                              {"WelcomeText", "w<![CDATA[ <b> ]]>"},
                                                              {"LicenseText", "  l\n"},
                                                              {"LocationText", "o<!-- no -->n"},
                                                              {"AppName", "a"},
                                                              {"EXEPath", "bin/e"},
                                                              {"ShortcutPath", "S/T"},
                                                              {"Caption", "second"}}));
    const MediumConfigLoad load = medium.Load();
    ASSERT_FALSE(load.refusal);
    const MediumConfig& c = load.config;
    EXPECT_EQ(c.caption, wxString::FromUTF8("c ✓"));
    EXPECT_EQ(c.welcomeText, "w <b> ");
    EXPECT_EQ(c.licenseText, "  l\n");
    EXPECT_EQ(c.locationText, "on");
    EXPECT_EQ(c.appName, "a");
    EXPECT_EQ(c.exePath, "bin/e");
    EXPECT_EQ(c.shortcutPath, "S/T");
}

TEST(MediumConfig, UnusableDocumentsAreRefusedWithTheirReason) {
    const struct {
        const char* fixture;
        Why why;
    } cases[] = {
        {"no_grammar.xml", Why::NoGrammar},  {"breaks_grammar.xml", Why::Invalid},
        {"breaks_schema.xml", Why::Invalid}, {"not_well_formed.xml", Why::Invalid},
        {"entity_bomb.xml", Why::TooLarge},  {"", Why::NotARegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.fixture ? c.fixture : "missing config.xml");
        const MediumConfigLoad load = Medium(c.fixture).Load();
        EXPECT_EQ(load.refusal.why, c.why);
        // Only a library that threw has a box of its own.
        EXPECT_EQ(load.refusal.caption, "");
        // A refused document must leave no half-read values behind, even if its caption could have
        // been read.
        EXPECT_EQ(load.config.caption, "");
    }
}

// AppName and ShortcutPath name folders; values that would leave them are
// refused like a broken grammar, before anything is installed.
TEST(MediumConfig, ValuesThatEscapeTheirFoldersAreRefused) {
    // Dots matter only when they make up a whole path component, so "..Tern.." and "a..b/c" pass.
    // "Tools/../.." enters one folder and climbs two, ending above its start. ShortcutPath may be
    // empty or nested, while AppName must be exactly one folder name, so "" and "a/b" are refused.
    const struct {
        const char* appName;
        const char* shortcutPath;
        bool usable;
    } cases[] = {
        {"Tern Clock", "Tern Software", true},
        {"Tern Clock", "Tern Software/Clocks/Tools", true},
        {"Tern Clock", "", true},
        {"..Tern..", "a..b/c", true},
        {"../../x", "Tern Software", false},
        {"", "Tern Software", false},
        {".", "Tern Software", false},
        {"..", "Tern Software", false},
        {"a/b", "Tern Software", false},
        {"Tern Clock", "../../../tmp/x", false},
        {"Tern Clock", "Tools/../..", false},
        {"Tern Clock", "/tmp/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("AppName=") + c.appName + " ShortcutPath=" + c.shortcutPath);
        Medium medium;
        medium.Write("config.xml", AppAndMenu(c.appName, c.shortcutPath));
        const MediumConfigLoad load = medium.Load();
        if (c.usable) {
            EXPECT_FALSE(load.refusal);
            EXPECT_EQ(load.config.appName, c.appName);
            EXPECT_EQ(load.config.shortcutPath, c.shortcutPath);
        } else {
            EXPECT_EQ(load.refusal.why, Why::ValueRefused);
            // Each refused row has one bad value beside a good one, so exactly one entry is
            // expected. The assertion also guards the index on the next line.
            ASSERT_EQ(load.refusal.values.size(), 1u);
            EXPECT_NE(load.refusal.values[0].problem, "");
        }
    }
}

// A medium in several languages answers in the reader's; a reader whose
// language it lacks gets the first element without a language. Only the
// reader's own AppName counts.
TEST(MediumConfig, AnswersInTheReadersLanguage) {
    const struct {
        std::vector<wxString> languages;
        const char* caption;
    } cases[] = {{{"de_AT", "de"}, "Einrichtung"}, {{"ja"}, "セットアップ"}, {{}, "Setup"}};
    for (const auto& c : cases) {
        const MediumConfigLoad load = Medium("languages.xml").Load(c.languages);
        ASSERT_FALSE(load.refusal);
        EXPECT_EQ(Utf8(load.config.caption), c.caption);
    }

    // The unlabelled AppName is harmless and the French one escapes its folder. A German reader
    // falls back to "Foo" and is not troubled by the French value; a French reader gets "../x",
    // which is refused instead of being replaced by the fallback.
    Medium medium;
    medium.Write("config.xml",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE s [\n<!ELEMENT s ANY>\n<!ELEMENT AppName ANY>"
                 "<!ATTLIST AppName xml:lang CDATA #IMPLIED>\n]>\n<s><AppName>Foo</AppName>"
                 "<AppName xml:lang=\"fr\">../x</AppName></s>\n");
    EXPECT_EQ(medium.Load({"de"}).config.appName, "Foo");
    EXPECT_EQ(medium.Load({"fr"}).refusal.why, Why::ValueRefused);
}

// The medium's name reaches the parser intact whatever the locale.
TEST(MediumConfig, NonAsciiMediumFolderInCAndUtf8Locales) {
    // With a null locale setlocale only reports the current one. The result is copied because
    // later calls may overwrite the string it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        std::setlocale(LC_ALL, locale);
        Folder root;
        const fs::path folder = root / "Mëdïum ✓ 日本";
        fs::create_directory(folder);
        fs::copy_file(kData / "external_dtd.xml", folder / "config.xml");
        fs::copy_file(kData / "setup.dtd", folder / "setup.dtd");
        const MediumConfigLoad load = LoadMediumConfig(test_fixtures::Wx(folder), {});
        EXPECT_FALSE(load.refusal);
        EXPECT_EQ(load.config.caption, "External grammar");
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks in the loop use EXPECT, which lets a failure still reach this line.
    std::setlocale(LC_ALL, previous.c_str());
}

// A key is the first element of its name below the root, its value the
// element's whole text.
TEST(ConfigLookup, FollowsTheDocumentsFirstMatchingElement) {
    // Declared before the loader and therefore destroyed after it, so the loader never outlives
    // it.
    const XmlLibrary library;
    ConfigLoader loader;
    ASSERT_EQ(loader.Load(test_fixtures::Wx(kData / "lookups.xml"), nullptr),
              ConfigLoader::Outcome::Loaded);
    // A missing element and an empty one both give "", so a caller can't tell them apart. Entities
    // are expanded in place, turning "say " plus an entity into "say Hello". A prefixed element is
    // found only with its prefix, whereas one in a default namespace needs none. "*" matches any
    // name and so yields the first element below the root, here the Caption.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"Caption", "Ünïcødé ✓ caption"},
        {"Absent", ""},
        {"Empty", ""},
        {"Blank", ""},
        {"caption", ""},  // names compare with their case
        // the element's whole text, comments left out
        {"Commented", "the text"},
        {"Mixed", "beforeafter"},
        {"TextThenCdata", "beforeinside"},
        {"CdataFirst", "<raw> & textafter"},
        {"EntityFirst", "Hello world"},
        {"TextThenEntity", "say Hello"},
        {"Setup", ""},  // the root itself is never matched
        {"Dup", "nested first"},
        {"Prefixed", ""},
        {"p:Prefixed", "prefixed"},
        {"Defaulted", "default namespace"},
        {"*", "Ünïcødé ✓ caption"},
        {"Spaced", "  both ends\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(LocalizedValue(loader, c.key, {}), wxString::FromUTF8(c.value));
    }
}
