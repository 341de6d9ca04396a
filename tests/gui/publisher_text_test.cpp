// Publisher texts wrap to the wizard's designed width in every language and
// script, every word shown inside its area; a text taller than the page
// scrolls, and the wizard keeps its size.

#include "pages/publisher_text.h"

#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <cstdlib>

#include "app/translations.h"
#include "gui_harness.h"
#include "pages/ostrel_license.h"
#include "pages/ostrel_location.h"
#include "pages/ostrel_welcome.h"
#include "pages/text_wrap.h"

namespace {
// Each character one unit wide: a column of `width` characters.
int Characters(const wxString& line) { return static_cast<int>(line.length()); }

wxString Collapsed(const wxString& text) {
    wxString out;
    for (const wxUniChar c : text) {
        if (c != ' ' && c != '\n') out += c;
    }
    return out;
}

wxString Repeated(const wxString& piece, size_t length) {
    wxString text;
    while (text.length() < length) text += piece;
    return text.Left(length);
}

// About 400 characters without a line break, in several scripts; Japanese
// has no spaces at all.
wxString LongText(const std::string& utf8Piece) {
    return Repeated(wxString::FromUTF8(utf8Piece), 400);
}

struct TextShown {
    wxString words;    // the label's text, breaks and spaces left out
    bool fits = true;  // every line inside the area's client width
    bool scrolls = false;
};

TextShown Shown(wxWizard& wizard, int labelId) {
    TextShown shown;
    auto* label = dynamic_cast<wxStaticText*>(PageControl(wizard, labelId));
    if (!label) {
        ADD_FAILURE() << "no label " << labelId;
        return shown;
    }
    auto* area = dynamic_cast<PublisherText*>(label->GetParent());
    EXPECT_NE(area, nullptr);
    const int room = area->GetClientSize().x - label->GetPosition().x;
    const wxString text = label->GetLabelText();
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        if (label->GetTextExtent(line).x > room) {
            ADD_FAILURE() << "wider than its area (" << room << "): " << line.utf8_string();
            shown.fits = false;
        }
    }
    EXPECT_GE(label->GetSize().y, label->GetBestSize().y);
    // Inside the wizard: a text taller than its area scrolls, never spills.
    const wxRect inWizard(wizard.ScreenToClient(area->GetScreenPosition()), area->GetSize());
    EXPECT_TRUE(wxRect(wizard.GetClientSize()).Contains(inWizard));
    shown.scrolls = area->GetVirtualSize().y > area->GetClientSize().y;
    if (shown.scrolls) {
        EXPECT_GE(area->GetVirtualSize().y, label->GetBestSize().y);
    }
    shown.words = Collapsed(text);
    return shown;
}

class DesktopLanguage {
  public:
    explicit DesktopLanguage(const wxString& language)
        : m_language("LC_ALL", (language + ".UTF-8").utf8_string()) {}
    ~DesktopLanguage() { SetUpTranslations({}); }

  private:
    test_fixtures::ScopedEnv m_language;
};

// The wizard's outer size with `values`, and what its publisher texts show.
struct WizardSeen {
    wxSize wizard;
    TextShown welcome;
    TextShown location;
};

WizardSeen RunWith(const ConfigValues& values) {
    WizardSeen run;
    TestMedium medium(values);
    WizardScript()
        .Then([&](wxWizard& wizard) {
            run.wizard = wizard.GetSize();
            run.welcome = Shown(wizard, OstrelWelcome::kTextId);
            Click(WizardButton(wizard, wxID_FORWARD));
            Click(PageControl(wizard, OstrelLicense::kAgreeId));
            Click(WizardButton(wizard, wxID_FORWARD));
        })
        .Then([&](wxWizard& wizard) {
            run.location = Shown(wizard, OstrelLocation::kTextId);
            EXPECT_EQ(wizard.GetSize(), run.wizard) << "the wizard changed size between pages";
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    return run;
}
}  // namespace

TEST(PublisherText, WrapKeepsEveryCharacterAndBreaksWhereItMust) {
    const struct {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"one two three four", 9, "one two\nthree\nfour"},
        {"one two three four", 100, "one two three four"},
        // The publisher's own breaks and empty lines stay.
        {"first line\n\nthird", 20, "first line\n\nthird"},
        {"trailing\n", 20, "trailing\n"},
        // A word longer than the column is cut, never left to run over it.
        {"abcdefghijkl mn", 5, "abcde\nfghij\nkl mn"},
        {"ab abcdefghijkl", 5, "ab\nabcde\nfghij\nkl"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapText(c.text, c.width, Characters).utf8_string(), c.wrapped) << c.text;
    }
}

// 400 characters without a break, in our languages and the publisher's
// scripts: the wizard stays as wide as with a short text, and every word is
// shown inside its area on both pages. Also run at GDK_SCALE=2 (ctest's
// gui.scale_2).
TEST(PublisherText, FourHundredCharactersWithoutBreaksKeepTheDesignedWidth) {
    const struct {
        const char* language;
        const char* piece;
    } cases[] = {
        {"en", "Install the whole suite of tools on this computer now. "},
        {"de", "Donaudampfschifffahrtsgesellschaftskapitän installiert alles. "},
        {"ja", "このプログラムをコンピューターにインストールします。"},
        {"ru", "Установите программу на этот компьютер прямо сейчас. "},
        // One word of 400 letters: no space to break at.
        {"en", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << ": " << c.piece);
        const DesktopLanguage desktop(c.language);
        const WizardSeen designed = RunWith(ConfigValues());
        ConfigValues values;
        values.welcome = LongText(c.piece);
        values.location = LongText(c.piece);
        // The licence control wraps by itself; it must not widen the wizard.
        values.license = LongText(c.piece);
        const WizardSeen run = RunWith(values);
        EXPECT_EQ(run.wizard, designed.wizard);
        EXPECT_EQ(run.welcome.words, Collapsed(values.welcome));
        EXPECT_EQ(run.location.words, Collapsed(values.location));
        EXPECT_FALSE(run.welcome.scrolls);
        EXPECT_FALSE(run.location.scrolls);
    }
}

// Taller than the page: it scrolls in place and the wizard keeps its size.
TEST(PublisherText, TextTallerThanThePageScrolls) {
    const WizardSeen designed = RunWith(ConfigValues());
    ConfigValues values;
    values.welcome = Repeated("Line of a long welcome.\n", 1200) + "LAST";
    values.location = values.welcome;
    const WizardSeen run = RunWith(values);
    EXPECT_EQ(run.wizard, designed.wizard);
    EXPECT_TRUE(run.welcome.scrolls);
    EXPECT_TRUE(run.location.scrolls);
    EXPECT_EQ(run.welcome.words, Collapsed(values.welcome));
    EXPECT_EQ(run.location.words, Collapsed(values.location));
}
