// The loader's tables that hold on every system; built into the Linux and
// the Windows tests.

#include <gtest/gtest.h>

#include "config/config_languages.h"
#include "config/xml_library.h"
#include "config_fixtures.h"

using namespace config_test;

// Runs one fixture per row in a folder of its own, so no file from an earlier row can satisfy or
// spoil a later one. A document with only warnings counts as loaded, and one without a grammar has
// an outcome apart from one that breaks its grammar.
TEST(ConfigLoader, OutcomesTellTheKindsOfFailureApart) {
    // Declared before the loaders, so it is destroyed after them.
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
        // Both grammars are put beside config.xml in every row, used or not, so a failure cannot
        // come from one missing in the folder.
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

// One loader reads three documents in turn. Index 0 is checked after each load, so a diagnostic
// kept from an earlier load would show up as the wrong severity, file or line.
TEST(ConfigLoader, DiagnosticsNameTheFileLineAndColumnOfTheFault) {
    XmlLibrary library;
    Folder folder;
    folder.CopyFixture("warnings_only.xml");
    ConfigLoader loader;
    Loaded result = Load(loader, folder / "config.xml");
    ASSERT_EQ(result.outcome, ConfigLoader::Outcome::Loaded);
    ASSERT_FALSE(result.diagnostics.empty());
    // A load that succeeds still hands back its warnings.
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
    // The document loaded is external.xml, yet the file expected below is faulty.dtd, with the
    // line counted in that grammar.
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
    // Asserted, not just expected: after a failed load the rows below would say nothing about
    // text.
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
        // A key that is not there gives an empty string, as the Absent row shows.
        EXPECT_EQ(Utf8(LocalizedValue(loader, c.key, {})), c.value);
    }
}

// The bound on nesting counts open elements only: many empty ones side by
// side are fine, one level past the bound is not.
TEST(ConfigLoader, NestingBoundCountsOpenElements) {
    XmlLibrary library;
    std::string siblings;
    // Five times the bound of 1000, so a count of all elements instead of the open ones would
    // refuse this document.
    for (int i = 0; i < 5000; ++i) siblings += "<a/>";
    const struct {
        const char* name;
        std::string text;
        ConfigLoader::Outcome outcome;
    } cases[] = {
        {"5000 empty siblings", Nested(2, siblings), ConfigLoader::Outcome::Loaded},
        {"1000 levels", Nested(1000, ""), ConfigLoader::Outcome::Loaded},
        {"1001 levels", Nested(1001, ""), ConfigLoader::Outcome::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.Write("config.xml", c.text);
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
        // The loader itself remembers which bound ended the load, and answers None after a
        // success.
        EXPECT_EQ(loader.Broken(), c.outcome == ConfigLoader::Outcome::TooLarge
                                       ? ConfigBound::Depth
                                       : ConfigBound::None);
    }
}

namespace {

// The internal grammar is left open at the end: a row may add its own declarations and must then
// close it with `]>`. ANY lets `a` hold both text and `f` elements.
const std::string kHead =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a ANY>\n<!ELEMENT f EMPTY>\n"
    "<!ATTLIST a big CDATA #IMPLIED>\n";

// Whitespace between the elements of `a` is ignorable, not text.
const std::string kElementsOnly =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ELEMENT a (f*)>\n<!ELEMENT f EMPTY>\n";

// A document of exactly `bytes` bytes: one comment fills it out.
std::string CommentOf(std::size_t bytes) {
    // The fixed parts are 116 and 4 bytes, so CommentOf(1000) gets 880 letters of filling. `bytes`
    // must be at least 120: the subtraction is unsigned and would wrap to a huge length.
    const std::string start = kHead + "]>\n<a/>\n<!--", end = "-->\n";
    return start + std::string(bytes - start.size() - end.size(), 'c') + end;
}

// `text` (ASCII) as UTF-16 little-endian with its byte-order mark.
std::string Utf16(const std::string& text) {
    std::string out = "\xff\xfe";
    // The braces make a string of two characters, low byte first, so the zero byte is kept. With
    // the mark, n characters take 2n + 2 bytes.
    for (char c : text) out += std::string{c, '\0'};
    return out;
}

std::string Repeated(const std::string& part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
}

}  // namespace

// What one config.xml may cost: each bound is named when passed, ends the
// load at once, and a document right at a bound still loads. Literal
// content is bounded by the file's size, read before the parse; what an
// entity or a default multiplies, by the parser's memory.
TEST(ConfigLoader, EachBoundIsNamedAndADocumentWithinThemLoads) {
    XmlLibrary library;
    using O = ConfigLoader::Outcome;
    const std::size_t file = ConfigLimit::kFileBytes, text = ConfigLimit::kTextCharacters;
    // The 1000 bytes left free hold the prolog and tags, so the file stays under its bound while
    // one attribute or instruction nearly fills it. A megabyte referenced a thousand times stands
    // for 1,048,576,000 characters in a file of little more than one megabyte.
    const std::string almost(file - 1000, 'x'), megabyte(1 << 20, 'x');
    // The head has 83 characters and the close three. For an even bound, file / 2 letters between
    // them make a UTF-16 file 174 bytes past it, and 100 letters fewer make one 26 bytes short of
    // it. Counted in characters both would be far below, so the pair shows that bytes are counted.
    const std::string utf16Head =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!DOCTYPE a [\n"
        "<!ELEMENT a ANY>\n]>\n<a/>\n<!--";
    // The rows with entities and default attributes are small files that grow on expansion. 64 KiB
    // of spaces taken 1000 times is 65,536,000 characters, which count as text even where only
    // elements are allowed, while literal whitespace of nearly the file's size passes.
    const struct {
        const char* name;
        std::string config;
        std::string dtd;  // setup.dtd beside it, when not empty
        O outcome;
        ConfigBound bound;
    } cases[] = {
        {"a file right at its bound", CommentOf(file), "", O::Loaded, ConfigBound::None},
        {"a file one byte past it", CommentOf(file + 1), "", O::TooLarge, ConfigBound::FileSize},
        {"UTF-16, the bound in bytes", Utf16(utf16Head + std::string(file / 2, 'c') + "-->"), "",
         O::TooLarge, ConfigBound::FileSize},
        {"UTF-16 within it", Utf16(utf16Head + std::string(file / 2 - 100, 'c') + "-->"), "",
         O::Loaded, ConfigBound::None},
        {"an external grammar past the bound",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"setup.dtd\">\n<a/>\n",
         "<!ELEMENT a ANY>\n<!--" + std::string(file, 'c') + "-->\n", O::TooLarge,
         ConfigBound::FileSize},
        {"an attribute of nearly the file's bound", kHead + "]>\n<a big=\"" + almost + "\"/>\n", "",
         O::Loaded, ConfigBound::None},
        {"a processing instruction of nearly the bound", kHead + "]>\n<a/><?pi " + almost + "?>\n",
         "", O::Loaded, ConfigBound::None},
        {"element text right at its bound", kHead + "]>\n<a>" + std::string(text, 't') + "</a>\n",
         "", O::Loaded, ConfigBound::None},
        {"element text one character past it",
         kHead + "]>\n<a>" + std::string(text + 1, 't') + "</a>\n", "", O::TooLarge,
         ConfigBound::Text},
        {"whitespace between elements of nearly the file's bound",
         kElementsOnly + "]>\n<a><f/>" + std::string(file - 1000, ' ') + "<f/></a>\n", "",
         O::Loaded, ConfigBound::None},
        {"an entity of whitespace expanded a thousand times between elements",
         kElementsOnly + "<!ENTITY s \"" + std::string(64 * 1024, ' ') + "\">\n]>\n<a><f/>" +
             Repeated("&s;", 1000) + "<f/></a>\n",
         "", O::TooLarge, ConfigBound::Text},
        {"an entity expanded a thousand times in an attribute",
         kHead + "<!ENTITY q \"" + megabyte + "\">\n]>\n<a big=\"" + Repeated("&q;", 1000) +
             "\"/>\n",
         "", O::TooLarge, ConfigBound::Memory},
        {"a default attribute copied into a thousand elements",
         kHead + "<!ATTLIST f big CDATA \"" + megabyte + "\">\n]>\n<a>" + Repeated("<f/>", 1000) +
             "</a>\n",
         "", O::TooLarge, ConfigBound::Memory},
        {"an entity of 100,000 elements referenced a thousand times",
         kHead + "<!ENTITY e \"" + Repeated("<f/>", 100000) + "\">\n]>\n<a>" +
             Repeated("&e;", 1000) + "</a>\n",
         "", O::TooLarge, ConfigBound::Memory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        folder.Write("config.xml", c.config);
        if (!c.dtd.empty()) folder.Write("setup.dtd", c.dtd);
        ConfigLoader loader;
        const Loaded result = Load(loader, folder / "config.xml");
        EXPECT_EQ(result.outcome, c.outcome) << Describe(result.diagnostics);
        // The outcome is TooLarge whichever bound was passed; only this tells them apart.
        EXPECT_EQ(loader.Broken(), c.bound);
        if (c.outcome == O::TooLarge) {
            ASSERT_FALSE(result.diagnostics.empty());
            // The last diagnostic, not the first: the bound ends the load, so its message closes
            // the list, though others may come before it.
            EXPECT_EQ(result.diagnostics.back().severity, ConfigDiagnostic::Severity::FatalError);
        }
    }
    // The library is whole after a parse its memory bound ended.
    EXPECT_EQ(LoadText(CommentOf(1000)).outcome, O::Loaded);
}
