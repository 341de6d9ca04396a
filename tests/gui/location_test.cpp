#include <sys/stat.h>
#include <wx/eventfilter.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include "app/ostrel_app.h"
#include "gui_harness.h"
#include "pages/ostrel_location.h"

namespace {
const long kQuestionStyle = wxYES_NO | wxICON_QUESTION;
const char* const kCreateQuestion = "Directory does not exist. Would you like to create it?";

ExpectMessageBox CreateQuestion(int answer) {
    return ExpectMessageBox(kCreateQuestion, "Ostrel", kQuestionStyle, answer);
}

// The box names the folder and the system's reason.
ExpectMessageBox InvalidDestination(const wxString& path, int code) {
    return ExpectMessageBox("Please choose a valid destination.\n" + path + ": " + strerror(code),
                            "Error", wxOK | wxICON_ERROR, wxOK);
}

// The program is not started: these tests are about the installation.
ExpectCompletedBox Completed(const TestMedium& medium, const wxString& destination) {
    return ExpectCompletedBox(CompletedText("Test App", destination + "/Test App"),
                              medium.Values().caption, "&Start Test App now", false);
}

wxString Field(wxWizard& wizard) {
    auto* field = dynamic_cast<wxTextCtrl*>(PageControl(wizard, OstrelLocation::kPathId));
    return field ? field->GetValue() : wxString("<no field>");
}

void Finish(wxWizard& wizard) { Click(WizardButton(wizard, wxID_FORWARD)); }

// Walks to the last page, types the destination and presses Finish.
void FinishInto(wxWizard& wizard, const wxString& destination) {
    GoToDestination(wizard);
    SetDestination(wizard, destination);
    Finish(wizard);
}

bool IsExecutable(const wxString& path) {
    struct stat info {};
    return stat(path.fn_str(), &info) == 0 && (info.st_mode & S_IXUSR);
}
}  // namespace

// Every way a Finish can be refused keeps the wizard on the page and
// installs nothing; a folder that cannot be made is one box that says why.
TEST(Location, RefusedDestinationsKeepTheWizardOnThePage) {
    struct Case {
        const char* name;
        std::string relative;  // below the test root; empty for an empty field
        int answer;
        int creationError;  // 0 when the folder is not to be made
    };
    const Case cases[] = {
        {"empty field, No", "", wxNO, 0},
        {"empty field, Yes", "", wxYES, ENOENT},
        {"missing folder, No", "new folder", wxNO, 0},
        {"missing parent, Yes", "no parent/child", wxYES, ENOENT},
        {"a file of that name, Yes", "a file", wxYES, EEXIST},
        {"a name too long, Yes", std::string(300, 'n'), wxYES, ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMedium medium;
        medium.WriteFile("../a file", "in the way\n");
        const wxString path =
            c.relative.empty() ? wxString() : medium.Root() + "/" + wxString::FromUTF8(c.relative);
        WizardScript()
            .Then([&](wxWizard& wizard) {
                GoToDestination(wizard);
                SetDestination(wizard, path);
                if (c.creationError) {
                    wxTEST_DIALOG(Finish(wizard), CreateQuestion(c.answer),
                                  InvalidDestination(path, c.creationError));
                } else {
                    wxTEST_DIALOG(Finish(wizard), CreateQuestion(c.answer));
                }
                EXPECT_TRUE(wizard.IsModal());
                EXPECT_EQ(wizard.GetCurrentPage()->GetNext(), nullptr);
                EXPECT_EQ(Field(wizard), path);
                Click(WizardButton(wizard, wxID_CANCEL));
            })
            .Start();
        EXPECT_EQ(RunOstrel(), 0);
        // Nothing else is shown: no log box on top.
        EXPECT_EQ(RecordingLog::Take().size(), 0u);
        if (!path.empty() && c.relative != "a file") {
            EXPECT_FALSE(Exists(path));
        }
    }
}

namespace {
// What the window system saw of the progress dialog: every event that reaches
// the application passes here, the dialog's own among them.
class ProgressWatch : public wxEventFilter {
  public:
    ProgressWatch() { wxEvtHandler::AddFilter(this); }
    ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        // dynamic_cast, not wxDynamicCast: the macro's static_cast first
        // is undefined for objects of other types.
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* dialog =
            window ? dynamic_cast<wxGenericProgressDialog*>(wxGetTopLevelParent(window)) : nullptr;
        if (dialog) {
            range = dialog->GetRange();
            title = dialog->GetTitle();
            shown = shown || dialog->IsShown();
            busy = busy || wxIsBusy();
        }
        return Event_Skip;
    }

    int range = -1;
    wxString title;
    bool shown = false;
    bool busy = false;
};
}  // namespace

// The whole happy path through the real engine, with the real progress
// dialog on the X server.
TEST(Location, ExistingFolderInstallsWithoutAQuestion) {
    TestMedium medium;
    const wxString destination = medium.MakeFolder("dest ä");
    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            EXPECT_EQ(Field(wizard), OstrelLocation::GetDefaultLocation());
            // A trailing separator does not make an existing folder missing.
            SetDestination(wizard, destination + "/");
            Finish(wizard);
        })
        .Start();
    ProgressWatch progress;
    int code = -1;
    wxTEST_DIALOG(code = RunOstrel(), Completed(medium, destination));
    EXPECT_EQ(code, 0);

    const wxString installed = destination + "/Test App";
    for (const char* file : {"config.xml", "installer.jpg", "docs/readme.txt", "Uninstall.exe"}) {
        EXPECT_TRUE(Exists(installed + "/" + file)) << file;
    }
    EXPECT_TRUE(IsExecutable(installed + "/bin/run me.sh"));
    EXPECT_FALSE(Exists(installed + "/.hidden"));
    EXPECT_TRUE(Exists(medium.Root() + "/data-home/applications/Test Tools/Test App.desktop"));

    EXPECT_EQ(progress.range, 5);
    EXPECT_TRUE(progress.shown);
    EXPECT_TRUE(progress.busy);
    EXPECT_EQ(progress.title, "Copying...");
    EXPECT_FALSE(wxIsBusy());
}

TEST(Location, MissingFolderIsCreatedOnYesThenInstalled) {
    TestMedium medium;
    const wxString destination = medium.Root() + wxString::FromUTF8("/neu ü");
    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, destination);
            // Refused once, then accepted: the second Finish installs.
            wxTEST_DIALOG(Finish(wizard), CreateQuestion(wxNO));
            EXPECT_TRUE(wizard.IsModal());
            EXPECT_FALSE(Exists(destination));
            wxTEST_DIALOG(Finish(wizard), CreateQuestion(wxYES));
        })
        .Start();
    int code = -1;
    wxTEST_DIALOG(code = RunOstrel(), Completed(medium, destination));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Exists(destination + "/Test App/config.xml"));
}

// The chooser opens where the field points: at its folder, at the
// deepest one that exists of a path still to be made; an empty field
// leaves it to the chooser.
TEST(Location, BrowseOkReplacesTheFieldAndCancelKeepsIt) {
    TestMedium medium;
    const wxString typed = medium.Root() + "/typed/deeper";
    const wxString chosen = medium.MakeFolder(wxString::FromUTF8("chosen ö"));
    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, typed);
            wxTEST_DIALOG(Click(PageControl(wizard, OstrelLocation::kBrowseId)),
                          wxExpectModal<wxDirDialog>(chosen, wxID_CANCEL).OpeningAt(medium.Root()));
            EXPECT_EQ(Field(wizard), typed);
            wxTEST_DIALOG(Click(PageControl(wizard, OstrelLocation::kBrowseId)),
                          wxExpectModal<wxDirDialog>(chosen).OpeningAt(medium.Root()));
            EXPECT_EQ(Field(wizard), chosen);
            wxTEST_DIALOG(Click(PageControl(wizard, OstrelLocation::kBrowseId)),
                          wxExpectModal<wxDirDialog>(chosen, wxID_CANCEL).OpeningAt(chosen));
            SetDestination(wizard, "");
            wxTEST_DIALOG(Click(PageControl(wizard, OstrelLocation::kBrowseId)),
                          wxExpectModal<wxDirDialog>(chosen, wxID_CANCEL));
            EXPECT_EQ(Field(wizard), "");
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
}

// The page installs once, whatever is asked of it later: a second forward
// page change (another handler could veto the first) installs nothing more.
TEST(Location, InstallationRunsAtMostOnce) {
    TestMedium medium;
    const wxString first = medium.MakeFolder("first");
    const wxString second = medium.MakeFolder("second");
    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            for (const wxString& destination : {first, second}) {
                SetDestination(wizard, destination);
                wxWizardEvent changing(wxEVT_WIZARD_PAGE_CHANGING, wizard.GetId(), true,
                                       wizard.GetCurrentPage());
                wizard.GetCurrentPage()->ProcessWindowEvent(changing);
                EXPECT_TRUE(changing.IsAllowed());
            }
            Click(WizardButton(wizard, wxID_CANCEL));
        })
        .Start();
    EXPECT_EQ(RunOstrel(), 0);
    EXPECT_TRUE(Exists(first + "/Test App/config.xml"));
    EXPECT_FALSE(Exists(second + "/Test App"));
}

// Menu entries the user does not get are not reported as success either.
TEST(Location, UnwrittenMenuEntriesEndWithAnErrorBox) {
    TestMedium medium;
    const wxString destination = medium.MakeFolder("dest");
    medium.MakeFolder("data-home/applications/Test Tools/Test App.desktop/keep");
    WizardScript().Then([&](wxWizard& wizard) { FinishInto(wizard, destination); }).Start();
    int code = -1;
    wxTEST_DIALOG(code = RunOstrel(),
                  ExpectMessageBox("1 menu entry could not be written:\n" + medium.Root() +
                                       "/data-home/applications/Test Tools/Test App.desktop: ",
                                   medium.Values().caption, wxOK | wxICON_ERROR, wxOK)
                      .TextStartingWith());
    EXPECT_EQ(code, OstrelApp::kInstalledWithFailures);
    EXPECT_TRUE(Exists(destination + "/Test App/config.xml"));
}

// Lost files are not reported as success: the box names them instead.
TEST(Location, LostFilesEndWithAnErrorBoxAndTheRestInstalled) {
    TestMedium medium;
    const wxString destination = medium.MakeFolder("dest");
    // A folder where a file should go cannot be replaced by the file.
    medium.MakeFolder("dest/Test App/docs/readme.txt/keep");
    WizardScript().Then([&](wxWizard& wizard) { FinishInto(wizard, destination); }).Start();
    int code = -1;
    wxTEST_DIALOG(code = RunOstrel(),
                  ExpectMessageBox(
                      "1 file could not be copied:\n" + destination + "/Test App/docs/readme.txt: ",
                      medium.Values().caption, wxOK | wxICON_ERROR, wxOK)
                      .TextStartingWith());
    EXPECT_EQ(code, OstrelApp::kInstalledWithFailures);
    EXPECT_TRUE(Exists(destination + "/Test App/config.xml"));
    EXPECT_TRUE(Exists(destination + "/Test App/Uninstall.exe"));
}

// A disc whose files come back damaged: one answer, its box ticked, covers
// them all, and the end box names them by their paths on the medium, the
// first few in its text and every one in its details.
TEST(Location, OneAnswerCoversEveryDamagedFileAndTheEndBoxListsThemAll) {
    TestMedium medium;
    const wxString destination = medium.MakeFolder("dest");
    constexpr int kDamaged = 7;
    std::string sums;
    wxString lines;
    for (int i = 0; i < kDamaged; ++i) {
        const wxString name = wxString::Format("data/part%d.bin", i);
        medium.WriteFile(name, "part");
        sums += std::string(64, '0') + "  " + name.utf8_string() + "\n";
    }
    medium.WriteFile("SHA256SUMS", sums);
    const wxString reason = "damaged, its content differs from the medium's list (SHA256SUMS)";
    auto line = [&](int i) {
        return wxString::Format("\n%s/data/part%d.bin: %s", medium.Folder(), i, reason);
    };
    wxString text = "7 files could not be copied:";
    for (int i = 0; i < 5; ++i) text << line(i);
    wxString details = text;
    text << "\nand 2 more, listed in the details.";
    for (int i = 5; i < kDamaged; ++i) details << line(i);

    WizardScript().Then([&](wxWizard& wizard) { FinishInto(wizard, destination); }).Start();
    int code = -1;
    wxTEST_DIALOG(code = RunOstrel(),
                  ExpectRichBox("The file '" + medium.Folder() + "/data/part",
                                medium.Values().caption, wxYES_NO | wxCANCEL | wxICON_ERROR, wxNO)
                      .TextStartingWith()
                      .WithCheckBox("Do the same for every file that cannot be read", true),
                  ExpectRichBox(text, medium.Values().caption, wxOK | wxICON_ERROR, wxOK)
                      .WithDetails(details));
    EXPECT_EQ(code, OstrelApp::kInstalledWithFailures);
    EXPECT_TRUE(Exists(destination + "/Test App/config.xml"));
    EXPECT_FALSE(Exists(destination + "/Test App/data/part0.bin"));
}
