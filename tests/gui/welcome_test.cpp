/*
 * Plays the wizard's first page end to end by scripted clicks. Each test puts a TestMedium in
 * place, queues callbacks in a WizardScript and starts it, and then calls RunOstrel, during which
 * the callbacks act on the open wizard. The callbacks must leave the wizard ended, by running the
 * program or by Cancel, before the zero result and the files on the medium are checked.
 */
#include <wx/utils.h>

#include "gui_harness.h"
#include "pages/ostrel_license.h"
#include "pages/ostrel_welcome.h"

namespace {

// The started program writes its own path beside itself; wait for it.
std::string WaitForMarker(const wxString& path) {
    // Gives up after 500 waits of 20 ms, about ten seconds, so a program that never ran cannot
    // hang the test.
    for (int i = 0; i < 500 && !Exists(path); ++i) {
        wxMilliSleep(20);
    }
    // The file can exist before its content is written, so the writer gets a moment more.
    wxMilliSleep(50);
    return ReadFile(path);
}
}  // namespace

TEST(Welcome, RunFromCdStartsTheProgramByItsExactPathAndEndsTheWizard) {
    ConfigValues values;
    // A space, both kinds of quote and a non-ASCII letter: a path split or requoted on the way to
    // the program would not come back equal.
    values.exePath = wxString::FromUTF8("bin/it's \"my\" prögram.sh");
    TestMedium medium(values);
    WizardScript()
        .Then([](wxWizard& wizard) {
            auto* button = PageControl(wizard, OstrelWelcome::kRunFromCdId);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetLabel(), "&Run from CD");
            Click(button);
            EXPECT_FALSE(wizard.IsModal());
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);

    const wxString program = medium.Folder() + "/" + values.exePath;
    EXPECT_EQ(WaitForMarker(medium.Folder() + "/bin/ran.txt"), program.utf8_string());
}

// A program that cannot start is named in a box with the system's reason,
// and the wizard stays open: the person may still install.
TEST(Welcome, RunFromCdThatCannotStartSaysWhyAndKeepsTheWizard) {
    const struct {
        const char* name;
        void (*spoil)(const TestMedium& medium, const wxString& program);
        int code;
    } cases[] = {
        {"missing", [](const TestMedium& m, const wxString& p) { m.Remove(p); }, ENOENT},
        {"not executable",
         [](const TestMedium& m, const wxString& p) { m.WriteFile(p, "#!/bin/sh\n", 0644); },
         EACCES},
        {"a folder",
         [](const TestMedium& m, const wxString& p) {
             m.Remove(p);
             m.WriteFile(p + "/inside", "");
         },
         EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMedium medium;
        // Spoiling takes the path relative to the medium; the message is expected to show the full
        // one.
        c.spoil(medium, medium.Values().exePath);
        const wxString program = medium.Folder() + "/" + medium.Values().exePath;
        WizardScript()
            .Then([&](wxWizard& wizard) {
                wxTEST_DIALOG(Click(PageControl(wizard, OstrelWelcome::kRunFromCdId)),
                              ExpectMessageBox("The program could not be started.\n" + program +
                                                   ": " + strerror(c.code),
                                               "Error", wxOK | wxICON_ERROR, wxOK));
                EXPECT_TRUE(wizard.IsModal());
                // The wizard is still modal after the failure, so it has to be cancelled for the
                // run to end.
                Click(WizardButton(wizard, wxID_CANCEL));
            })
            .Start();
        EXPECT_EQ(RunOstrel(), 0);
        EXPECT_FALSE(Exists(medium.Folder() + "/bin/ran.txt"));
    }
}

// Leaving the page disables Next, so the licence must be agreed to again
// each time the licence page is reached from here.
TEST(Welcome, NextAlwaysReachesTheLicenceWithNextDisabled) {
    TestMedium medium;
    WizardScript()
        .Then([](wxWizard& wizard) {
            wxWindow* next = WizardButton(wizard, wxID_FORWARD);
            Click(next);
            EXPECT_FALSE(next->IsEnabled());
            EXPECT_TRUE(WizardButton(wizard, wxID_BACKWARD)->IsEnabled());
            // Agreeing first makes the second visit count: Next would be disabled anyway had the
            // licence never been agreed to.
            Click(PageControl(wizard, OstrelLicense::kAgreeId));
            Click(WizardButton(wizard, wxID_BACKWARD));
            EXPECT_TRUE(next->IsEnabled());
            EXPECT_FALSE(WizardButton(wizard, wxID_BACKWARD)->IsEnabled());
            Click(next);
            EXPECT_FALSE(next->IsEnabled());
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
}
