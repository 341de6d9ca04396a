#include "pages/progress_dialog_observer.h"

#include <wx/progdlg.h>

#include "gui_harness.h"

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
    ProgressDialogObserver observer([&] { return now; });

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
    int expectedUpdates = 0;
    int expectedValue = -1;
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(testing::Message() << "file " << index);
        now = std::chrono::steady_clock::time_point{} + milliseconds(ticks[index].ms);
        const int reportedIndex = index == 9 ? 10 : index;  // the maximum, never passed on
        observer.OnCopyProgress(reportedIndex);
        if (ticks[index].repainted) {
            ++expectedUpdates;
            expectedValue = index;
        }
        EXPECT_EQ(observer.GetStats().updates, expectedUpdates);
        EXPECT_EQ(observer.GetStats().lastValue, expectedValue);
        EXPECT_EQ(dialog->GetValue(), std::max(expectedValue, 0));
    }

    observer.OnCopyEnd();
    EXPECT_EQ(FindProgressDialog(), nullptr);
    EXPECT_TRUE(wxIsBusy()) << "the hourglass covers the whole installation";
    observer.OnInstallEnd();
    EXPECT_FALSE(wxIsBusy());
}

TEST(ProgressDialog, EmptyCopyShowsAndRemovesTheDialog) {
    ProgressDialogObserver observer;
    observer.OnInstallBegin();
    observer.OnCopyBegin(0);
    EXPECT_NE(FindProgressDialog(), nullptr);
    observer.OnCopyProgress(0);
    EXPECT_EQ(observer.GetStats().updates, 0);
    observer.OnCopyEnd();
    observer.OnInstallEnd();
    EXPECT_EQ(FindProgressDialog(), nullptr);
    EXPECT_FALSE(wxIsBusy());
}
