#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "gui_harness.h"
#include "pages/ostrel_license.h"

namespace {
// Prints every box in a death test's child, so that the parent can match
// it: "box[text|caption|style]". The wizard itself is not answered.
class PrintingHook : public wxModalDialogHook {
  protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            fprintf(stderr, "box[%s|%s|0x%lx]\n", box->GetMessage().utf8_str().data(),
                    box->GetCaption().utf8_str().data(), box->GetMessageDialogStyle());
        }
        return dynamic_cast<wxWizard*>(dialog) ? wxID_NONE : wxID_OK;
    }
};
}  // namespace

TEST(Startup, WizardIsTitledAndOpensOnTheWelcomePage) {
    ConfigValues values;
    values.caption = wxString::FromUTF8("Setup – Ärger 測試 & \"more\"");
    values.welcome = wxString('w', 70) + "\n\n" + wxString('x', 70);
    TestMedium medium(values);

    WizardScript()
        .Then([&](wxWizard& wizard) {
            EXPECT_EQ(wizard.GetTitle().utf8_string(), values.caption.utf8_string());
            EXPECT_EQ(wizard.GetWindowStyleFlag() & wxRESIZE_BORDER, 0);
            EXPECT_TRUE(wizard.GetBitmap().IsOk()) << "side picture not loaded";
            wxWizardPage* page = wizard.GetCurrentPage();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetPrev(), nullptr);
            ASSERT_NE(page->GetNext(), nullptr);
            ASSERT_NE(page->GetNext()->GetNext(), nullptr);
            EXPECT_EQ(page->GetNext()->GetNext()->GetNext(), nullptr);
            for (wxWizardPage* p = page; p; p = p->GetNext()) {
                EXPECT_GE(wizard.GetPageSize().x, p->GetBestSize().x) << "a page is cut off";
                EXPECT_GE(wizard.GetPageSize().y, p->GetBestSize().y) << "a page is cut off";
            }
            EXPECT_FALSE(WizardButton(wizard, wxID_BACKWARD)->IsEnabled());
            EXPECT_EQ(WizardButton(wizard, wxID_FORWARD)->GetLabel(), "&Next >");
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    EXPECT_TRUE(RecordingLog::Take().empty());
}

// Every ending of the wizard leaves the main loop with status 0; only
// Finish shows the completion message.
TEST(Startup, CancelCloseOrEscapeOnEveryPageEndsQuietly) {
    enum class Ending { CancelButton, CloseBox, EscapeKey };
    struct Case {
        int page;
        Ending ending;
    };
    const Case cases[] = {{0, Ending::CancelButton},
                          {1, Ending::CancelButton},
                          {2, Ending::CancelButton},
                          {2, Ending::CloseBox},
                          {1, Ending::EscapeKey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "page " << c.page + 1 << ", ending " << static_cast<int>(c.ending));
        TestMedium medium;
        WizardScript()
            .Then([&](wxWizard& wizard) {
                for (int i = 0; i < c.page; ++i) {
                    if (i == 1) {
                        Click(PageControl(wizard, OstrelLicense::kAgreeId));
                    }
                    Click(WizardButton(wizard, wxID_FORWARD));
                }
                switch (c.ending) {
                    case Ending::CancelButton:
                        Click(WizardButton(wizard, wxID_CANCEL));
                        break;
                    case Ending::CloseBox:
                        wizard.Close();
                        break;
                    case Ending::EscapeKey: {
                        wxKeyEvent escape(wxEVT_CHAR_HOOK);
                        escape.m_keyCode = WXK_ESCAPE;
                        escape.SetEventObject(wizard.GetCurrentPage());
                        wizard.GetCurrentPage()->ProcessWindowEvent(escape);
                        break;
                    }
                }
                EXPECT_FALSE(wizard.IsModal());
            })
            .Start();
        EXPECT_EQ(RunOstrel(), 0);
    }
}

TEST(Startup, FinishShowsTheCompletionMessageAndExits) {
    TestMedium medium;
    const wxString destination = medium.MakeFolder("dest");
    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, destination);
            Click(WizardButton(wizard, wxID_FORWARD));
        })
        .Start();
    int code = -1;
    wxTEST_DIALOG(code = RunOstrel(),
                  ExpectCompletedBox(CompletedText("Test App", destination + "/Test App"),
                                     medium.Values().caption, "&Start Test App now", false));
    EXPECT_EQ(code, 0);
}

TEST(Startup, MissingPictureIsReportedAndTheWizardStillWorks) {
    TestMedium medium;
    medium.Remove("installer.jpg");
    WizardScript()
        .Then([](wxWizard& wizard) {
            EXPECT_FALSE(wizard.GetBitmap().IsOk());
            Click(WizardButton(wizard, wxID_FORWARD));
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    const auto logged = RecordingLog::Take();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().Find("installer.jpg"), wxNOT_FOUND) << logged.front().utf8_string();
}

// A larger picture beside installer.jpg is the one shown on a screen of
// that scale (gui.scale_2 runs this at 200 %), the small one elsewhere; one
// that cannot be read leaves the small one to do, with no box.
TEST(Startup, TheSidePictureShownFitsTheScreensScale) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "a broken larger picture" : "a larger picture");
        TestMedium medium;
        const wxString path = medium.Folder() + "/installer@2x.jpg";
        if (broken) {
            medium.WriteFile("installer@2x.jpg", "not a picture");
        } else {
            wxImage larger(32, 48);
            larger.SetRGB(wxRect(0, 0, 32, 48), 230, 20, 20);
            ASSERT_TRUE(larger.SaveFile(path, wxBITMAP_TYPE_JPEG));
        }
        WizardScript()
            .Then([&](wxWizard& wizard) {
                const wxBitmap shown = wizard.GetBitmap();
                ASSERT_TRUE(shown.IsOk());
                EXPECT_EQ(shown.GetLogicalSize(), wxSize(16, 24));
                const bool sharp = !broken && wizard.GetDPIScaleFactor() >= 2;
                EXPECT_EQ(shown.GetWidth(), sharp ? 32 : 16 * wizard.GetDPIScaleFactor());
                // Red only in the larger file: the bundle did not just stretch
                // the small one.
                const wxImage pixels = shown.ConvertToImage();
                EXPECT_EQ(pixels.GetRed(4, 4) > 200, sharp) << int(pixels.GetRed(4, 4));
                Click(WizardButton(wizard, wxID_CANCEL));
            })
            .Start();
        EXPECT_EQ(RunOstrel(), 0);
        EXPECT_TRUE(RecordingLog::Take().empty());
    }
}

// The configuration is loaded before any wizard exists; a refusal is one box
// and the quick exit. The box is printed by the hook in the child so that
// the parent can see it.
TEST(StartupDeathTest, UnusableConfigShowsTheRefusalBoxAndEndsWithMinusOne) {
    TestMedium medium;
    medium.Remove("config.xml");
    EXPECT_EXIT(
        {
            PrintingHook hook;
            hook.Register();
            RunOstrel();
        },
        testing::ExitedWithCode(255),
        "box\\[Problem encountered loading config\\.xml\nApplication will now exit\\.\\|Error\\|"
        "0x205\\]");
}

// An exception nothing handles, out of an event handler as the toolkit
// delivers a click (the copy's workers and the space watch hand theirs to
// this thread, where they leave the page's handler): one box that says why,
// captioned with the Caption, and status 70, never an abort.
TEST(StartupDeathTest, AnUnhandledExceptionEndsWithABoxAndItsStatus) {
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* reason;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "There is not enough memory\\."},
        {"a standard exception", [] { throw std::runtime_error("the disc is on fire"); },
         "the disc is on fire"},
        {"anything else", [] { throw 42; }, "The cause is not known\\."},
    };
    // A call queued for the GUI thread (as the space watch's reports are)
    // goes out of the wizard's loop instead, to the start-up's handler;
    // wxEntry calls it as this does.
    {
        TestMedium medium;
        EXPECT_EXIT(
            {
                PrintingHook hook;
                hook.Register();
                WizardScript().Then([](wxWizard&) { throw std::bad_alloc(); }).Start();
                try {
                    RunOstrel();
                } catch (...) {
                    wxTheApp->OnUnhandledException();
                }
            },
            testing::ExitedWithCode(70),
            "box\\[An unexpected error has ended the setup program:\nThere is not enough "
            "memory\\.\\|Ostrel Test Setup\\|0x204\\]");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMedium medium;
        EXPECT_EXIT(
            {
                PrintingHook hook;
                hook.Register();
                WizardScript()
                    .Then([&](wxWizard& wizard) {
                        wizard.Bind(
                            wxEVT_BUTTON, [&](wxCommandEvent&) { c.fail(); }, wxID_FORWARD);
                        wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
                        click.SetEventObject(WizardButton(wizard, wxID_FORWARD));
                        WizardButton(wizard, wxID_FORWARD)->HandleWindowEvent(click);
                    })
                    .Start();
                RunOstrel();
            },
            testing::ExitedWithCode(70),
            std::string("box\\[An unexpected error has ended the setup program:\n") + c.reason +
                "\\|Ostrel Test Setup\\|0x204\\]");
    }
    // Out of the start-up, before the Caption is known: the program's name.
    EXPECT_EXIT(
        {
            PrintingHook hook;
            hook.Register();
            try {
                throw std::bad_alloc();
            } catch (...) {
                wxTheApp->OnUnhandledException();
            }
        },
        testing::ExitedWithCode(70),
        "box\\[An unexpected error has ended the setup program:\nThere is not enough "
        "memory\\.\\|Ostrel\\|0x204\\]");
}
