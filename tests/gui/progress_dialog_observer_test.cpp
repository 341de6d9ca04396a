#include "pages/progress_dialog_observer.h"

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include <cerrno>
#include <cstdlib>

#include "gui_harness.h"
#include "pages/time_left_text.h"

namespace {
wxGenericProgressDialog* FindProgressDialog() {
    for (auto node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(node->GetData())) {
            return dialog;
        }
    }
    return nullptr;
}
}  // namespace

// The dialog shows the start when it is made, then at most one value per
// interval, and never its maximum, which would make it wait for the user.
TEST(ProgressDialog, ShowsTheStartThenRepaintsAtMostOncePerInterval) {
    using std::chrono::milliseconds;
    std::chrono::steady_clock::time_point now{};
    ProgressDialogObserver observer(nullptr, [&] { return now; });

    observer.OnInstallBegin();
    EXPECT_TRUE(wxIsBusy());
    observer.OnCopyBegin(10);
    wxGenericProgressDialog* dialog = FindProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Copying...");
    EXPECT_EQ(dialog->GetMessage(), "Please wait, file copy in progress.");
    EXPECT_EQ(dialog->GetRange(), 10);

    struct Tick {
        int ms;
        bool repainted;
    };
    const Tick ticks[] = {{0, false},   {10, false}, {99, false}, {100, true},  {150, false},
                          {199, false}, {200, true}, {400, true}, {401, false}, {1000, false}};
    int expectedValue = 0;  // the dialog opens at 0
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(testing::Message() << "file " << index);
        now = std::chrono::steady_clock::time_point{} + milliseconds(ticks[index].ms);
        const int reportedIndex = index == 9 ? 10 : index;  // the maximum, never passed on
        observer.OnCopyProgress(reportedIndex);
        if (ticks[index].repainted) expectedValue = index;
        EXPECT_EQ(dialog->GetValue(), expectedValue);
    }

    observer.OnCopyEnd();
    EXPECT_EQ(FindProgressDialog(), nullptr);
    EXPECT_TRUE(wxIsBusy()) << "the hourglass covers the whole installation";
    observer.OnInstallEnd();
    EXPECT_FALSE(wxIsBusy());
}

TEST(ProgressDialog, EmptyCopyShowsAndRemovesTheDialog) {
    ProgressDialogObserver observer(nullptr);
    observer.OnInstallBegin();
    observer.OnCopyBegin(0);
    EXPECT_NE(FindProgressDialog(), nullptr);
    observer.OnCopyProgress(0);
    observer.OnCopyEnd();
    observer.OnInstallEnd();
    EXPECT_EQ(FindProgressDialog(), nullptr);
    EXPECT_FALSE(wxIsBusy());
}

namespace {
const char* const kEveryFile = "Do the same for every file that cannot be read";

wxString CannotRead(const wxString& path) {
    return "The file '" + path + "' cannot be read:\n" +
           ErrorText(Error::System(Error::Operation::Read, EIO));
}

// The read question for `path`, answered with `button`, its check box
// ticked first when `tick`.
ExpectRichBox ReadQuestion(const wxString& path, int button, bool tick) {
    return ExpectRichBox(CannotRead(path), "Probe Setup", wxYES_NO | wxCANCEL | wxICON_ERROR,
                         button)
        .WithCheckBox(kEveryFile, tick);
}
}  // namespace

// A medium file that cannot be read is put to the person in one box; each
// of its three buttons gives its answer. Cancel stops, ticked or not.
TEST(ProgressDialog, AnUnreadableFileAsksTryAgainSkipOrCancel) {
    const struct {
        int button;
        bool tick;
        ReadAnswer answer;
        bool stops;
    } cases[] = {{wxYES, false, ReadAnswer::TryAgain, false},
                 {wxNO, false, ReadAnswer::Skip, false},
                 {wxCANCEL, false, ReadAnswer::Cancel, true},
                 {wxCANCEL, true, ReadAnswer::Cancel, true}};
    for (const auto& c : cases) {
        ProgressDialogObserver observer(nullptr);
        observer.SetCaption("Probe Setup");
        observer.OnInstallBegin();
        observer.OnCopyBegin(3);
        ReadAnswer answer = ReadAnswer::Skip;
        wxTEST_DIALOG(answer = observer.OnReadFailure("/medium/data/a",
                                                      Error::System(Error::Operation::Read, EIO)),
                      ReadQuestion("/medium/data/a", c.button, c.tick));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(observer.StopRequested(), c.stops);
        observer.OnCopyEnd();
        observer.OnInstallEnd();
    }
}

// With its check box ticked, the answer holds for every later unreadable
// file, unasked. A remembered Try Again reads each file once more: a file
// that fails again is asked about, so that none is read for ever; a file
// asked about is asked again when it fails again.
TEST(ProgressDialog, AnAnswerForEveryFileHoldsForTheLaterOnes) {
    using A = ReadAnswer;
    struct Step {
        const char* file;
        int button;  // 0: no box
        bool tick;
        A answer;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"skip ticked",
         {{"a", wxNO, true, A::Skip},
          {"b", 0, false, A::Skip},
          {"c", 0, false, A::Skip},
          {"b", 0, false, A::Skip}}},
        {"try again ticked",
         {{"a", wxYES, true, A::TryAgain},
          {"b", 0, false, A::TryAgain},
          {"c", 0, false, A::TryAgain},
          {"b", wxNO, false, A::Skip},
          {"a", wxYES, false, A::TryAgain},
          {"c", wxYES, false, A::TryAgain},
          {"d", 0, false, A::TryAgain}}},
        {"try again ticked, then skip ticked",
         {{"a", wxYES, true, A::TryAgain},
          {"b", 0, false, A::TryAgain},
          {"b", wxNO, true, A::Skip},
          {"c", 0, false, A::Skip}}},
        {"not ticked",
         {{"a", wxNO, false, A::Skip},
          {"b", wxYES, false, A::TryAgain},
          {"c", wxNO, false, A::Skip}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressDialogObserver observer(nullptr);
        observer.SetCaption("Probe Setup");
        observer.OnInstallBegin();
        observer.OnCopyBegin(4);
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++step << ", file " << s.file);
            const wxString path = wxString("/medium/data/") + s.file;
            const Error error = Error::System(Error::Operation::Read, EIO);
            A answer = A::Cancel;
            if (s.button) {
                wxTEST_DIALOG(answer = observer.OnReadFailure(path, error),
                              ReadQuestion(path, s.button, s.tick));
            } else {
                // Any box here is closed by the last-resort hook, a failure.
                answer = observer.OnReadFailure(path, error);
            }
            EXPECT_EQ(answer, s.answer);
        }
        EXPECT_FALSE(observer.StopRequested());
        observer.OnCopyEnd();
        observer.OnInstallEnd();
    }
}

// Cancel on the dialog asks once; No lets the copy go on (and Cancel can be
// pressed again), Yes stops it.
TEST(ProgressDialog, CancelAsksBeforeItStops) {
    ProgressDialogObserver observer(nullptr);
    observer.SetCaption("Probe Setup");
    observer.OnInstallBegin();
    observer.OnCopyBegin(10);
    EXPECT_FALSE(observer.StopRequested());
    const ExpectMessageBox question("Stop the installation? What was installed so far is removed.",
                                    "Probe Setup", wxYES_NO | wxICON_QUESTION, wxNO);
    wxWindow* cancel = FindProgressDialog()->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->IsEnabled());
    EXPECT_FALSE(observer.StopPending());
    Click(cancel);
    // The engine holds the copy while the question is open.
    EXPECT_TRUE(observer.StopPending());
    bool stop = true;
    wxTEST_DIALOG(stop = observer.StopRequested(), question);
    EXPECT_FALSE(stop);
    EXPECT_FALSE(observer.StopPending());
    EXPECT_FALSE(observer.StopRequested()) << "asked again without a press";
    ASSERT_TRUE(cancel->IsEnabled());
    Click(cancel);
    EXPECT_TRUE(observer.StopPending());
    wxTEST_DIALOG(stop = observer.StopRequested(),
                  ExpectMessageBox("Stop the installation? What was installed so far is removed.",
                                   "Probe Setup", wxYES_NO | wxICON_QUESTION, wxYES));
    EXPECT_TRUE(stop);
    EXPECT_TRUE(observer.StopRequested());
    EXPECT_FALSE(observer.StopPending()) << "nothing left to ask";
    observer.OnCopyEnd();
    observer.OnInstallEnd();
}

// The dialog is the wizard's, centred on it, and its boxes are the
// dialog's: a window manager keeps each above the one it belongs to (the
// end-to-end tests read the stacking under openbox).
TEST(ProgressDialog, BelongsToTheWizardAndOwnsItsBoxes) {
    wxFrame wizard(nullptr, wxID_ANY, "Probe Setup", wxPoint(37, 52), wxSize(640, 430));
    wizard.Show();
    ProgressDialogObserver observer(&wizard);
    observer.SetCaption("Probe Setup");
    observer.OnInstallBegin();
    observer.OnCopyBegin(10);
    wxGenericProgressDialog* dialog = FindProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), &wizard);
    const wxPoint middle = wizard.GetScreenRect().GetPosition() + wizard.GetSize() / 2;
    const wxPoint dialogMiddle = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
    EXPECT_LE(std::abs(dialogMiddle.x - middle.x), 1);
    EXPECT_LE(std::abs(dialogMiddle.y - middle.y), 1);

    Click(dialog->FindWindow(wxID_CANCEL));
    wxTEST_DIALOG(EXPECT_FALSE(observer.StopRequested()),
                  ExpectMessageBox("Stop the installation? What was installed so far is removed.",
                                   "Probe Setup", wxYES_NO | wxICON_QUESTION, wxNO)
                      .WithParent(dialog));
    wxTEST_DIALOG(observer.OnReadFailure("/medium/a", Error::System(Error::Operation::Read, EIO)),
                  ReadQuestion("/medium/a", wxYES, false).WithParent(dialog));
    observer.OnCopyEnd();
    observer.OnInstallEnd();
}

namespace {
wxString LabelNamed(wxWindow* dialog, const wxString& name) {
    wxWindow* window = wxWindow::FindWindowByName(name, dialog);
    auto* text = dynamic_cast<wxStaticText*>(window);
    return text ? text->GetLabel() : wxString("(none)");
}
}  // namespace

// Under the message: the amount in the page's units, the file being
// copied and, once settled, the time left; the bar moves by bytes, so one
// large file does not hold it back.
TEST(ProgressDialog, ShowsBytesTheFileAndTheTimeLeft) {
    using std::chrono::milliseconds;
    std::chrono::steady_clock::time_point now{};
    ProgressDialogObserver observer(nullptr, [&] { return now; });
    observer.OnInstallBegin();
    observer.OnCopyBegin(4);
    wxGenericProgressDialog* dialog = FindProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMessage(), "Please wait, file copy in progress.");
    wxGauge* gauge = dynamic_cast<wxGauge*>(wxWindow::FindWindowByName("Copy progress", dialog));
    ASSERT_NE(gauge, nullptr) << "the bar is named";

    const std::uint64_t total = 46'600'000;
    const struct {
        int ms;
        std::uint64_t done;
        int files;
        const char* amount;
        const char* timeLeft;
        int bar;
    } steps[] = {
        {100, 0, 0, "0 B of 46.6 MB", "", 0},
        {1000, 1'200'000, 0, "1.2 MB of 46.6 MB", "", 257},
        // Settled after 5 s at 1.2 MB/s: 34.6 MB to go, 29 s.
        {10000, 12'000'000, 1, "12.0 MB of 46.6 MB", "About 30 seconds left", 2575},
        // One large file of the four makes most of the bytes.
        {30000, 40'000'000, 1, "40.0 MB of 46.6 MB", "About 5 seconds left", 8583},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.ms << " ms");
        now = std::chrono::steady_clock::time_point{} + milliseconds(step.ms);
        observer.OnCopyBytes(step.done, total, "/media/cdrom/data/part.bin");
        observer.OnCopyProgress(step.files);
        EXPECT_EQ(LabelNamed(dialog, "amount"), step.amount);
        EXPECT_EQ(LabelNamed(dialog, "file"), "/media/cdrom/data/part.bin");
        EXPECT_EQ(LabelNamed(dialog, "time left"), step.timeLeft);
        EXPECT_EQ(gauge->GetRange(), ProgressDialogObserver::kByteRange);
        EXPECT_EQ(gauge->GetValue(), step.bar);
    }
    // The lines lie between the message and the bar, inside the dialog.
    wxWindow* amount = wxWindow::FindWindowByName("amount", dialog);
    EXPECT_GT(amount->GetPosition().y, 0);
    EXPECT_LT(amount->GetPosition().y, gauge->GetPosition().y);
    EXPECT_LE(amount->GetRect().GetRight(), dialog->GetClientSize().x);
    // The room the dialog opened with holds them: nothing is pushed out.
    wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_LE(cancel->GetRect().GetBottom(), dialog->GetClientSize().y);
    EXPECT_GT(wxWindow::FindWindowByName("time left", dialog)->GetRect().GetBottom(), 0);

    observer.OnCopyEnd();
    observer.OnInstallEnd();
}

// The time left in the person's language and its plural forms.
TEST(ProgressDialog, TimeLeftTextsInWholeMinutesOrSeconds) {
    EXPECT_EQ(TimeLeftText(-1), "");
    EXPECT_EQ(TimeLeftText(1), "About 1 second left");
    EXPECT_EQ(TimeLeftText(45), "About 45 seconds left");
    EXPECT_EQ(TimeLeftText(60), "About 1 minute left");
    EXPECT_EQ(TimeLeftText(180), "About 3 minutes left");
}
