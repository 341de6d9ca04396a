// Where the keys go on each page: the default button, which Enter presses
// wherever nothing else takes it, and the focus, which Enter and Space
// press first. Read from GTK itself, which gets the keys.

#include <gtk/gtk.h>
#include <wx/button.h>

#include "gui_harness.h"
#include "pages/ostrel_license.h"
#include "pages/ostrel_welcome.h"

namespace {
GtkWidget* Focus(wxWizard& wizard) { return gtk_window_get_focus(GTK_WINDOW(wizard.GetHandle())); }

// Next (or Finish) is the default button and has the focus.
void ExpectForwardFocused(wxWizard& wizard, const char* label) {
    wxWindow* forward = WizardButton(wizard, wxID_FORWARD);
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->GetLabel(), label);
    EXPECT_EQ(wizard.GetDefaultItem(), forward);
    EXPECT_TRUE(gtk_widget_has_default(static_cast<GtkWidget*>(forward->GetHandle())));
    EXPECT_EQ(Focus(wizard), forward->GetHandle()) << "on " << label;
}
}  // namespace

TEST(WizardKeys, ForwardButtonIsTheDefaultAndHasTheFocusOnEveryPage) {
    TestMedium medium;
    WizardScript()
        .Then([](wxWizard& wizard) {
            ExpectForwardFocused(wizard, "&Next >");
            EXPECT_NE(Focus(wizard), PageControl(wizard, OstrelWelcome::kRunFromCdId)->GetHandle());
            Click(WizardButton(wizard, wxID_FORWARD));
        })
        .Then([](wxWizard& wizard) {
            // Next waits for the agreement: the focus is on the text, not on
            // a button Enter would press.
            wxWindow* next = WizardButton(wizard, wxID_FORWARD);
            EXPECT_FALSE(next->IsEnabled());
            EXPECT_EQ(wizard.GetDefaultItem(), next);
            for (int id : {OstrelLicense::kAgreeId, OstrelLicense::kDisagreeId}) {
                EXPECT_NE(Focus(wizard), PageControl(wizard, id)->GetHandle());
            }
            EXPECT_FALSE(GTK_IS_BUTTON(Focus(wizard)));
            Click(PageControl(wizard, OstrelLicense::kAgreeId));
            ExpectForwardFocused(wizard, "&Next >");
            Click(next);
        })
        .Then([](wxWizard& wizard) {
            ExpectForwardFocused(wizard, "&Finish");
            // Back to the licence, agreed: Next at once.
            Click(WizardButton(wizard, wxID_BACKWARD));
        })
        .Then([](wxWizard& wizard) {
            ExpectForwardFocused(wizard, "&Next >");
            Click(WizardButton(wizard, wxID_BACKWARD));
        })
        .Then([](wxWizard& wizard) {
            ExpectForwardFocused(wizard, "&Next >");
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
}
