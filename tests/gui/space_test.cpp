// The destination page's space figures and Finish's refusals, on real small
// and read-only file systems mounted for the test.

#include <wx/regex.h>

#include "app/translations.h"
#include "engine_fixtures.h"
#include "gui_harness.h"
#include "install/medium_size.h"
#include "pages/size_text.h"
#include "pages/space_indicator.h"
#include "platform/volume.h"

namespace {

namespace fs = std::filesystem;

fs::path ToFsPath(const wxString& path) { return fs::u8path(path.utf8_string()); }

wxString Required(wxWizard& wizard) { return PageLabel(wizard, SpaceIndicator::kRequiredId); }
wxString Available(wxWizard& wizard) { return PageLabel(wizard, SpaceIndicator::kAvailableId); }
wxString Short(wxWizard& wizard) { return PageLabel(wizard, SpaceIndicator::kShortId); }

void WaitForAvailable(wxWizard& wizard, const wxString& expected) {
    WaitFor([&] { return Available(wizard) == expected; }, expected.utf8_str());
}

void Finish(wxWizard& wizard) { Click(WizardButton(wizard, wxID_FORWARD)); }

ExpectMessageBox ErrorBox(const wxString& text) {
    return ExpectMessageBox(text, "Error", wxOK | wxICON_ERROR, wxOK);
}

}  // namespace

// A medium of about 8 MB and a file system of 5 MiB: the page says how
// much more is needed and Finish waits, until the field names a folder
// with room.
TEST(Space, TooLittleSpaceIsToldOnThePageAndFinishWaitsForRoom) {
    TestMedium medium;
    medium.WriteFile("data/big.bin", std::string(8000000, 'x'));
    const fs::path root = ToFsPath(medium.Root());
    engine_test::SmallTmpfs small(root / "small", "5m");
    if (!small.mounted()) GTEST_SKIP() << small.why();
    engine_test::SmallTmpfs tiny(root / "tiny", "1m");
    ASSERT_TRUE(tiny.mounted()) << tiny.why();
    const wxString destination = medium.Root() + "/small/new folder";
    const wxString roomy = medium.MakeFolder("roomy");

    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, medium.Root() + "/tiny");
            WaitForAvailable(wizard, "Space available: 1.0 MB");
            SetDestination(wizard, destination);
            WaitForAvailable(wizard, "Space available: 5.2 MB");
            EXPECT_TRUE(wxRegEx("^Space required: 8\\.[0-9] MB$").Matches(Required(wizard)))
                << Required(wizard);
            // The shortfall in bytes, rounded up as a need is.
            const MediumSize measured(medium.Folder());
            const VolumeFacts volume = AskVolume(medium.Root() + "/small");
            ASSERT_FALSE(volume.error);
            const std::uint64_t missing =
                SpaceRequired(measured, volume.blockSize) - volume.available;
            EXPECT_EQ(Short(wizard), "Not enough space here: " + SizeText(missing, Rounding::Up) +
                                         " more is needed.");
            EXPECT_FALSE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());

            SetDestination(wizard, roomy);
            WaitFor([&] { return Short(wizard) == "<hidden>"; }, "the shortfall gone");
            EXPECT_TRUE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());
            EXPECT_NE(Required(wizard), "<hidden>");

            // Back and forth: the licence page's Next is its own, and the
            // page comes back with Finish as the figures say.
            SetDestination(wizard, destination);
            WaitFor([&] { return !WizardButton(wizard, wxID_FORWARD)->IsEnabled(); },
                    "Finish disabled");
            Click(WizardButton(wizard, wxID_BACKWARD));
            EXPECT_TRUE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());
            Click(WizardButton(wizard, wxID_FORWARD));
            EXPECT_FALSE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());
            EXPECT_NE(Short(wizard), "<hidden>");
            EXPECT_TRUE(engine_test::TreeOf(root / "small").empty());
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    EXPECT_TRUE(RecordingLog::Take().empty());
}

// Finish keeps its own check: space that another program took after the
// page showed its figures is refused in a box, before anything is written.
TEST(Space, FinishRefusesSpaceThatWentMeanwhile) {
    TestMedium medium;
    medium.WriteFile("data/big.bin", std::string(3000000, 'x'));
    const fs::path root = ToFsPath(medium.Root());
    engine_test::SmallTmpfs small(root / "small", "5m");
    if (!small.mounted()) GTEST_SKIP() << small.why();
    const wxString destination = medium.Root() + "/small/new folder";

    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, destination);
            WaitForAvailable(wizard, "Space available: 5.2 MB");
            EXPECT_EQ(Short(wizard), "<hidden>");
            EXPECT_TRUE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());
            engine_test::WriteFile(root / "small" / "taken", std::string(4000000, 't'));

            wxTEST_DIALOG(Finish(wizard), ErrorBox("There is not enough free space on the disk "
                                                   "for this installation.\n\n" +
                                                   Required(wizard) + "\n")
                                              .TextStartingWith());
            EXPECT_TRUE(wizard.IsModal());
            EXPECT_EQ(engine_test::TreeOf(root / "small"), std::set<std::string>{"taken"});
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    EXPECT_TRUE(RecordingLog::Take().empty());
}

// An empty field has no figures: no line shows a label without its number,
// and Finish is left to its own questions.
TEST(Space, AnEmptyFieldShowsNoFigures) {
    TestMedium medium;
    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, medium.Root());
            WaitForSpaceFigures(wizard);
            SetDestination(wizard, "");
            WaitFor([&] { return Required(wizard) == "<hidden>"; }, "the figures hidden");
            EXPECT_EQ(Available(wizard), "<hidden>");
            EXPECT_EQ(Short(wizard), "<hidden>");
            EXPECT_TRUE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
}

// A read-only volume is found by trying, before the question and before
// anything is made; the box gives the system's reason.
TEST(Space, AReadOnlyDestinationIsRefusedWithTheSystemsReason) {
    TestMedium medium;
    const fs::path root = ToFsPath(medium.Root());
    engine_test::SmallTmpfs readOnly(root / "read-only", "5m", true);
    if (!readOnly.mounted()) GTEST_SKIP() << readOnly.why();

    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, medium.Root() + "/read-only/sub");
            wxTEST_DIALOG(Finish(wizard), ErrorBox("Cannot write to the folder '" + medium.Root() +
                                                   "/read-only' (Read-only file system)."));
            EXPECT_TRUE(wizard.IsModal());
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    EXPECT_TRUE(RecordingLog::Take().empty());
}

// Sizes as people read them: units of 1000, one decimal, a need rounded up
// and the space for it down, and the language's own units and separator.
TEST(Space, SizesReadAsOnADisksLabel) {
    const struct {
        std::uint64_t bytes;
        const char* up;
        const char* down;
    } cases[] = {
        {0, "0 B", "0 B"},
        {999, "999 B", "999 B"},
        {1000, "1.0 kB", "1.0 kB"},
        {1001, "1.1 kB", "1.0 kB"},
        {999999, "1.0 MB", "999.9 kB"},
        {5u << 20, "5.3 MB", "5.2 MB"},
        {8000000000u, "8.0 GB", "8.0 GB"},
        {std::uint64_t{1} << 62, "4611686.1 TB", "4611686.0 TB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SizeText(c.bytes, Rounding::Up), c.up);
        EXPECT_EQ(SizeText(c.bytes, Rounding::Down), c.down);
    }
    SetUpTranslations({"fr"});
    EXPECT_EQ(SizeText(5u << 20, Rounding::Down), "5,2 Mo");
    SetUpTranslations({"ja"});
    EXPECT_EQ(SizeText(5u << 20, Rounding::Down), "5.2 MB");
    SetUpTranslations({});
}
