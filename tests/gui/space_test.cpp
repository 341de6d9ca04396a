// The destination page's space figures and Finish's refusals, on real small
// and read-only file systems mounted for the test.

#include <wx/regex.h>

#include "app/translations.h"
#include "engine_fixtures.h"
#include "gui_harness.h"
#include "pages/size_text.h"
#include "pages/space_indicator.h"

namespace {

namespace fs = std::filesystem;

fs::path ToFsPath(const wxString& path) { return fs::u8path(path.utf8_string()); }

wxString Required(wxWizard& wizard) { return PageLabel(wizard, SpaceIndicator::kRequiredId); }
wxString Available(wxWizard& wizard) { return PageLabel(wizard, SpaceIndicator::kAvailableId); }

void WaitForAvailable(wxWizard& wizard, const wxString& expected) {
    WaitFor([&] { return Available(wizard) == expected; }, expected.utf8_str());
}

void Finish(wxWizard& wizard) { Click(WizardButton(wizard, wxID_FORWARD)); }

ExpectMessageBox ErrorBox(const wxString& text) {
    return ExpectMessageBox(text, "Error", wxOK | wxICON_ERROR, wxOK);
}

}  // namespace

// A medium of about 8 MB and a file system of 5 MiB: the page shows both
// figures as they are typed, Finish names them and writes nothing.
TEST(Space, TooSmallADestinationIsRefusedBeforeAnythingIsWritten) {
    TestMedium medium;
    medium.WriteFile("data/big.bin", std::string(8000000, 'x'));
    const fs::path root = ToFsPath(medium.Root());
    engine_test::SmallTmpfs small(root / "small", "5m");
    if (!small.mounted()) GTEST_SKIP() << small.why();
    engine_test::SmallTmpfs tiny(root / "tiny", "1m");
    ASSERT_TRUE(tiny.mounted()) << tiny.why();
    const wxString destination = medium.Root() + "/small/new folder";

    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, medium.Root() + "/tiny");
            WaitForAvailable(wizard, "Space available: 1.0 MB");
            SetDestination(wizard, destination);
            WaitForAvailable(wizard, "Space available: 5.2 MB");
            EXPECT_TRUE(wxRegEx("^Space required: 8\\.[0-9] MB$").Matches(Required(wizard)))
                << Required(wizard);

            // Before the question about the missing folder: nothing is made.
            wxTEST_DIALOG(Finish(wizard), ErrorBox("There is not enough free space on the disk "
                                                   "for this installation.\n\n" +
                                                   Required(wizard) + "\n" + Available(wizard)));
            EXPECT_TRUE(wizard.IsModal());
            EXPECT_TRUE(engine_test::TreeOf(root / "small").empty());
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    EXPECT_TRUE(RecordingLog::Take().empty());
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
