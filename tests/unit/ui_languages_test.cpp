#include "platform/ui_languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scoped_env.h"

namespace {

std::vector<wxString> Strings(std::initializer_list<const char*> items) {
    return std::vector<wxString>(items.begin(), items.end());
}

// Sets the locale variables for one case, the others unset, and puts the
// old values back.
class LocaleVariables {
  public:
    explicit LocaleVariables(const std::map<std::string, std::string>& values) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const auto it = values.find(name);
            m_guards.push_back(std::make_unique<test_fixtures::ScopedEnv>(
                name, it == values.end() ? std::nullopt : std::optional<std::string>(it->second)));
        }
    }

  private:
    std::vector<std::unique_ptr<test_fixtures::ScopedEnv>> m_guards;
};

}  // namespace

TEST(UiLanguages, TagsAreSpelledOneWay) {
    const struct {
        const char* tag;
        const char* canonical;
    } cases[] = {
        {"de_AT.UTF-8@euro", "de_AT"},
        {"de-at", "de_AT"},
        {"DE_at", "de_AT"},
        {"ja_JP.eucJP", "ja_JP"},
        {"zh-Hant-TW", "zh_TW"},
        {"zh-Hans", "zh"},
        {"es-419", "es_419"},
        {"fi", "fi"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"x-klingon", ""},
        {"1234", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanonicalLanguage(c.tag), c.canonical) << c.tag;
    }
}

TEST(UiLanguages, EachRegionalVariantIsFollowedByItsLanguage) {
    EXPECT_EQ(LanguageCandidates(Strings({"de-AT", "fr_FR.UTF-8", "de"})),
              Strings({"de_AT", "de", "fr_FR", "fr"}));
    // gettext stops at a C entry: nothing after it counts.
    EXPECT_EQ(LanguageCandidates(Strings({"pt_BR", "C", "de"})), Strings({"pt_BR", "pt"}));
    EXPECT_TRUE(LanguageCandidates({}).empty());
}

TEST(UiLanguages, FirstAvailableFollowsThePreferences) {
    const auto shipped = Strings({"de", "pt", "zh_CN", "zh_TW", "en"});
    const struct {
        std::vector<wxString> wanted;
        const char* chosen;
    } cases[] = {
        {Strings({"de_AT"}), "de"},        // regional falls back to its language
        {Strings({"pt_BR"}), "pt"},        // no pt_BR: pt
        {Strings({"zh_TW"}), "zh_TW"},     // an exact region wins
        {Strings({"eo", "de_DE"}), "de"},  // an unknown first choice is passed over
        {Strings({"en_US", "de"}), "en"},  // English wanted before German
        {Strings({"eo"}), ""},             // nothing matches
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstAvailableLanguage(LanguageCandidates(c.wanted), shipped), c.chosen)
            << (c.wanted.empty() ? wxString("(none)") : c.wanted.front());
    }
    // Offered languages may be spelled any way (xml:lang="de-AT").
    EXPECT_EQ(FirstAvailableLanguage(Strings({"de_AT", "de"}), Strings({"DE-at"})), "de_AT");
}

// gettext's order: LANGUAGE before LC_ALL, LC_MESSAGES and LANG, but not in
// the C locale.
TEST(UiLanguages, DesktopVariablesInGettextsOrder) {
    const struct {
        std::map<std::string, std::string> variables;
        std::vector<wxString> expected;
    } cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, Strings({"de_DE", "de"})},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, Strings({"fr_FR", "fr"})},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP.UTF-8"}},
         Strings({"ja_JP", "ja"})},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sv:fi"}}, Strings({"sv", "fi"})},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ""}}, Strings({"de_DE", "de"})},
        {{{"LANG", "C"}, {"LANGUAGE", "de"}}, {}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, {}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANGUAGE", "de"}}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const LocaleVariables set(c.variables);
        EXPECT_EQ(UiLanguageCandidates(), c.expected)
            << (c.variables.empty() ? std::string("(none)") : c.variables.begin()->second);
    }
}
