/*
 * Drives the real wizard through its licence page and checks the text shown, the button states and
 * the quit question. Each test queues its steps with WizardScript and only then calls RunOstrel,
 * so the steps act on the running wizard and the locals they capture by reference must outlive
 * that call. A step that leaves the wizard open would keep the run from ending, so each script
 * closes with Cancel or a confirmed Disagree.
 */
#include <wx/textctrl.h>

#include "gui_harness.h"
#include "pages/ostrel_license.h"

namespace {
const long kQuestionStyle = wxYES_NO | wxICON_QUESTION;

ExpectMessageBox QuitQuestion(int answer) {
    return ExpectMessageBox("Quit installation?", "Quit", kQuestionStyle, answer);
}

// The Back label is fixed because it is the same on each page; the Next label varies, as the last
// page shows "&Finish".
void ExpectButtons(wxWizard& wizard, bool back, bool next, const char* nextLabel) {
    EXPECT_EQ(WizardButton(wizard, wxID_BACKWARD)->IsEnabled(), back);
    EXPECT_EQ(WizardButton(wizard, wxID_BACKWARD)->GetLabel(), "< &Back");
    EXPECT_EQ(WizardButton(wizard, wxID_FORWARD)->IsEnabled(), next);
    EXPECT_EQ(WizardButton(wizard, wxID_FORWARD)->GetLabel(), nextLabel);
}
}  // namespace

TEST(License, ShowsTheTextReadOnlyWithDisagreeLeftOfAgree) {
    ConfigValues values;
    // Outer spaces, an empty line and non-ASCII letters would each expose trimming, reflowing or a
    // lost encoding.
    values.license = wxString::FromUTF8("  Lizenz – ünïcode\n\nline three  ");
    TestMedium medium(values);
    WizardScript()
        .Then([&](wxWizard& wizard) {
            Click(WizardButton(wizard, wxID_FORWARD));
            wxTextCtrl* text = nullptr;
            for (wxWindow* child : wizard.GetCurrentPage()->GetChildren()) {
                // Keeps the first text control found; later children no longer replace it.
                text = text ? text : dynamic_cast<wxTextCtrl*>(child);
            }
            // A failed ASSERT returns from this lambda only, not from the test, and so skips the
            // Cancel click below.
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetValue().utf8_string(), values.license.utf8_string());
            EXPECT_FALSE(text->IsEditable());
            EXPECT_TRUE(text->IsMultiLine());
            wxWindow* disagree = PageControl(wizard, OstrelLicense::kDisagreeId);
            wxWindow* agree = PageControl(wizard, OstrelLicense::kAgreeId);
            EXPECT_EQ(disagree->GetLabel(), "&Disagree");
            EXPECT_EQ(agree->GetLabel(), "&Agree");
            EXPECT_LT(disagree->GetPosition().x, agree->GetPosition().x);
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
}

// The licence page's agreement, as the Next button shows it: every row of
// the page's table, and the labels on the way to the last page and back.
TEST(License, AgreementSteersNextThroughEveryPath) {
    TestMedium medium;
    const wxString missing = medium.Root() + "/never made";
    WizardScript()
        .Then([](wxWizard& wizard) {
            ExpectButtons(wizard, false, true, "&Next >");
            Click(WizardButton(wizard, wxID_FORWARD));
            ExpectButtons(wizard, true, false, "&Next >");
            Click(PageControl(wizard, OstrelLicense::kAgreeId));
            ExpectButtons(wizard, true, true, "&Next >");
            // Disagree withdraws the agreement even when the question is answered No: the wizard
            // stays open, but Next is disabled again.
            wxTEST_DIALOG(Click(PageControl(wizard, OstrelLicense::kDisagreeId)),
                          QuitQuestion(wxNO));
            EXPECT_TRUE(wizard.IsModal());
            ExpectButtons(wizard, true, false, "&Next >");
            // Pressed with no agreement left to withdraw, Disagree still asks.
            wxTEST_DIALOG(Click(PageControl(wizard, OstrelLicense::kDisagreeId)),
                          QuitQuestion(wxNO));
            ExpectButtons(wizard, true, false, "&Next >");
            Click(PageControl(wizard, OstrelLicense::kAgreeId));
            Click(WizardButton(wizard, wxID_FORWARD));
            ExpectButtons(wizard, true, true, "&Finish");
        })
        .Then([&](wxWizard& wizard) {
            // Back never examines the folder, however missing it is.
            SetDestination(wizard, missing);
            Click(WizardButton(wizard, wxID_BACKWARD));
            // Coming back from the last page keeps the agreement, so Next is enabled without
            // another Agree.
            ExpectButtons(wizard, true, true, "&Next >");
            Click(WizardButton(wizard, wxID_BACKWARD));
            ExpectButtons(wizard, false, true, "&Next >");
            Click(WizardButton(wizard, wxID_FORWARD));
            // Entering from the first page starts without agreement, although Agree was pressed
            // earlier in this run.
            ExpectButtons(wizard, true, false, "&Next >");
            // Back without agreeing still leaves Next usable on the first page.
            Click(WizardButton(wizard, wxID_BACKWARD));
            ExpectButtons(wizard, false, true, "&Next >");
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    EXPECT_FALSE(Exists(missing));
}

TEST(License, DisagreeAnsweredYesEndsTheWizardWithoutInstalling) {
    TestMedium medium;
    WizardScript()
        .Then([](wxWizard& wizard) {
            Click(WizardButton(wizard, wxID_FORWARD));
            // Agreeing first enables Next, so finding it disabled at the end proves that Disagree
            // did it.
            Click(PageControl(wizard, OstrelLicense::kAgreeId));
            wxTEST_DIALOG(Click(PageControl(wizard, OstrelLicense::kDisagreeId)),
                          QuitQuestion(wxYES));
            // The modal state is already over when the click returns, while the wizard's buttons
            // can still be read.
            EXPECT_FALSE(wizard.IsModal());
            EXPECT_FALSE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
}
