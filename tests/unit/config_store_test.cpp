#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "config/xml_config.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(OSTREL_TEST_DATA) / "config";

// A working folder holding one fixture as config.xml, with the grammars it
// may refer to; the store is released and the old folder restored after.
class ConfigFolder {
  public:
    explicit ConfigFolder(const std::string& fixture, const std::string& folderName = "medium") {
        // A fresh name every time: a death test's child never removes its
        // folder, and a later process may get the same id.
        std::string name = (fs::temp_directory_path() / "ostrel-config-XXXXXX").string();
        m_root = mkdtemp(name.data());
        m_folder = m_root / fs::u8path(folderName);
        fs::create_directories(m_folder);
        if (!fixture.empty()) fs::copy_file(kData / fixture, m_folder / "config.xml");
        fs::copy_file(kData / "setup.dtd", m_folder / "setup.dtd");
        fs::copy_file(kData / "setup.xsd", m_folder / "setup.xsd");
        m_previous = fs::current_path();
        fs::current_path(m_folder);
    }
    ~ConfigFolder() {
        xmlConfig::Release();
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }

  private:
    fs::path m_root, m_folder, m_previous;
};

// The store ends the process when the file cannot be used; the default
// message sink writes the box's caption and text to standard error.
const char* const kLoadFailure =
    "Error: Problem encountered loading config.xml\nApplication will now exit.";

}  // namespace

TEST(ConfigStoreLoad, DocumentsWithAGrammarLoad) {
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
        ConfigFolder folder(c.fixture);
        EXPECT_EQ(xmlConfig::GetValue("Caption"), wxString::FromUTF8(c.caption));
        EXPECT_EQ(xmlConfig::GetValue("AppName"), "Foo");
    }
}

TEST(ConfigStoreLoadDeathTest, UnusableDocumentsEndTheProcessWithMinusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* fixture :
         {"no_grammar.xml", "breaks_grammar.xml", "breaks_schema.xml", "not_well_formed.xml", ""}) {
        SCOPED_TRACE(*fixture ? fixture : "missing config.xml");
        ConfigFolder folder(fixture);
        EXPECT_EXIT(xmlConfig::GetValue("Caption"), testing::ExitedWithCode(255), kLoadFailure);
    }
}

// AppName and ShortcutPath name folders; values that would leave them are
// refused like a broken grammar, before anything is installed.
TEST(ConfigStoreLoadDeathTest, ValuesThatEscapeTheirFoldersMakeTheFileUnusable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
        ConfigFolder folder("");
        std::ofstream("config.xml")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE Setup [\n<!ELEMENT Setup (AppName, "
               "ShortcutPath)>\n<!ELEMENT AppName (#PCDATA)>\n<!ELEMENT ShortcutPath "
               "(#PCDATA)>\n]>\n<Setup><AppName>"
            << c.appName << "</AppName><ShortcutPath>" << c.shortcutPath
            << "</ShortcutPath></Setup>\n";
        if (c.usable) {
            EXPECT_EQ(xmlConfig::GetValue("AppName"), c.appName);
        } else {
            EXPECT_EXIT(xmlConfig::GetValue("Caption"), testing::ExitedWithCode(255), kLoadFailure);
        }
    }
}

// The failure exit is the quick one: no exit handler and no static
// destructor runs, so nothing of the half-started program is torn down.
TEST(ConfigStoreLoadDeathTest, FailureRunsNoExitHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ConfigFolder folder("no_grammar.xml");
    EXPECT_EXIT(
        {
            std::atexit([] { std::fprintf(stderr, "exit handler ran"); });
            xmlConfig::GetValue("Caption");
        },
        testing::ExitedWithCode(255), testing::Not(testing::HasSubstr("exit handler ran")));
}

TEST(ConfigStoreLoadDeathTest, ErrorBoxGoesThroughTheInstalledSink) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ConfigFolder folder("no_grammar.xml");
    EXPECT_EXIT(
        {
            xmlConfig::SetMessageSink([](const wxString& text, const wxString& caption) {
                std::fprintf(stderr, "[sink caption=%s text=%s]", caption.utf8_str().data(),
                             text.utf8_str().data());
            });
            xmlConfig::GetValue("Caption");
        },
        testing::ExitedWithCode(255),
        "\\[sink caption=Error text=Problem encountered loading config.xml\nApplication will "
        "now exit.\\]");
}

TEST(ConfigStoreLookup, FollowsTheDocumentsFirstMatchingElement) {
    ConfigFolder folder("lookups.xml");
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
        EXPECT_EQ(xmlConfig::GetValue(c.key), wxString::FromUTF8(c.value));
    }
    EXPECT_EQ(xmlConfig::GetValue("Caption"), xmlConfig::GetValue("Caption"));
}

TEST(ConfigStoreLookup, ReleaseLetsANewStoreReadTheFileAgain) {
    {
        ConfigFolder folder("internal_dtd.xml");
        EXPECT_EQ(xmlConfig::GetValue("Caption"), "Internal grammar");
    }
    ConfigFolder folder("schema.xml");
    EXPECT_EQ(xmlConfig::GetValue("Caption"), "Schema grammar");
}

// A medium in several languages answers in the desktop's; the C locale
// takes the first element without a language.
TEST(ConfigStoreLookup, AnswersInTheDesktopsLanguage) {
    // LC_ALL comes before LC_MESSAGES and LANG; an empty LANGUAGE counts
    // for nothing.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"LANGUAGE", "LC_ALL"}) {
        const char* old = std::getenv(name);
        saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv("LANGUAGE", "", 1);
    const struct {
        const char* locale;
        const char* caption;
    } cases[] = {{"de_AT.UTF-8", "Einrichtung"}, {"ja_JP.UTF-8", "セットアップ"}, {"C", "Setup"}};
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        ConfigFolder folder("languages.xml");
        EXPECT_EQ(xmlConfig::GetValue("Caption").utf8_string(), c.caption) << c.locale;
    }
    for (const auto& [name, value] : saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

// The working folder's name reaches the parser intact whatever the locale.
TEST(ConfigStoreLookupDeathTest, NonAsciiWorkingFolderInCAndUtf8Locales) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        ConfigFolder folder("external_dtd.xml", "Mëdïum ✓ 日本");
        EXPECT_EXIT(
            {
                std::setlocale(LC_ALL, locale);
                const bool ok = xmlConfig::GetValue("Caption") == "External grammar";
                std::fprintf(stderr, ok ? "loaded" : "wrong value");
                _exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "loaded");
    }
}
