// The loader's tables that hold on every system; built into the Linux and
// the Windows tests.

#include <gtest/gtest.h>

#include "config/config_languages.h"
#include "config/xml_library.h"
#include "config_fixtures.h"

using namespace config_test;

TEST(ConfigLoader, OutcomesTellTheKindsOfFailureApart) {
    XmlLibrary library;
    using O = ConfigLoader::Outcome;
    const struct {
        const char* fixture;  // "" for no config.xml at all
        O outcome;
    } cases[] = {
        {"internal_dtd.xml", O::Loaded},   {"schema.xml", O::Loaded},
        {"external_dtd.xml", O::Loaded},   {"warnings_only.xml", O::Loaded},
        {"no_grammar.xml", O::NoGrammar},  {"breaks_grammar.xml", O::Invalid},
        {"breaks_schema.xml", O::Invalid}, {"not_well_formed.xml", O::Invalid},
        {"", O::NotARegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.fixture ? c.fixture : "missing config.xml");
        Folder folder;
        if (*c.fixture) folder.CopyFixture(c.fixture);
        folder.CopyFixture("setup.dtd", "setup.dtd");
        folder.CopyFixture("setup.xsd", "setup.xsd");
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
        // Every failure comes with at least one line that says where.
        if (c.outcome != O::Loaded && c.outcome != O::NoGrammar) {
            EXPECT_FALSE(result.diagnostics.empty());
        }
    }
}

TEST(ConfigLoader, DiagnosticsNameTheFileLineAndColumnOfTheFault) {
    XmlLibrary library;
    Folder folder;
    folder.CopyFixture("warnings_only.xml");
    ConfigLoader loader;
    Loaded result = Load(loader, folder / "config.xml");
    ASSERT_EQ(result.outcome, ConfigLoader::Outcome::Loaded);
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::Warning);
    EXPECT_EQ(result.diagnostics[0].line, 9u) << Describe(result.diagnostics);

    folder.CopyFixture("breaks_grammar.xml", "grammar.xml");
    result = Load(loader, folder / "grammar.xml");
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::Error);
    EXPECT_EQ(result.diagnostics[0].file, test_fixtures::Wx(folder / "grammar.xml"));
    EXPECT_EQ(result.diagnostics[0].line, 10u) << Describe(result.diagnostics);
    EXPECT_GT(result.diagnostics[0].column, 0u);
    EXPECT_FALSE(result.diagnostics[0].message.empty());

    // A fault inside an external grammar is placed in that grammar.
    folder.CopyFixture("fault_in_external_dtd.xml", "external.xml");
    folder.CopyFixture("faulty.dtd", "faulty.dtd");
    result = Load(loader, folder / "external.xml");
    EXPECT_EQ(result.outcome, ConfigLoader::Outcome::Invalid);
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics[0].severity, ConfigDiagnostic::Severity::FatalError);
    EXPECT_EQ(result.diagnostics[0].file, test_fixtures::Wx(folder / "faulty.dtd"));
    EXPECT_EQ(result.diagnostics[0].line, 2u) << Describe(result.diagnostics);
}

// The value is the element's whole text; a single text node is unchanged.
TEST(ConfigLoader, ValueIsTheWholeTextOfTheElement) {
    XmlLibrary library;
    Folder folder;
    folder.CopyFixture("text_content.xml");
    ConfigLoader loader;
    ASSERT_EQ(Load(loader, folder / "config.xml").outcome, ConfigLoader::Outcome::Loaded);
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"LicenseText", "\nYou may use <this> & that."},
        {"Commented", "A  B"},
        {"Entity", "A and company B"},
        {"Cdata", "ABC"},
        {"Plain", "  one text node\n"},
        {"Absent", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Utf8(LocalizedValue(loader, c.key, {})), c.value);
    }
}

// The bound on nesting counts open elements only: many empty ones side by
// side are fine, one level past the bound is not.
TEST(ConfigLoader, NestingBoundCountsOpenElements) {
    XmlLibrary library;
    std::string siblings;
    for (int i = 0; i < 5000; ++i) siblings += "<a/>";
    const struct {
        const char* name;
        std::string text;
        ConfigLoader::Outcome outcome;
    } cases[] = {
        {"5000 empty siblings", Nested(2, siblings), ConfigLoader::Outcome::Loaded},
        {"1000 levels", Nested(1000, ""), ConfigLoader::Outcome::Loaded},
        {"1001 levels", Nested(1001, ""), ConfigLoader::Outcome::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded result = LoadText(c.text);
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
    }
}
