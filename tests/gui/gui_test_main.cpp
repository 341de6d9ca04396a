// The GUI test program: the real application class on a real X server, with
// every dialog that no test expects closed and reported as a failure.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "app/ostrel_app.h"
#include "gui_harness.h"

namespace {
// Its start-up is run by the tests themselves, once the fixture is ready.
class GuiTestApp : public OstrelApp {
  public:
    bool OnInit() override { return true; }
};

// Registered first, so asked last: whatever the tests' own hooks let
// through, except the wizard under test, is closed instead of blocking.
class LastResortHook : public wxModalDialogHook {
  protected:
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<wxWizard*>(dialog)) {
            return wxID_NONE;
        }
        wxString what = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            what = box->GetCaption() + ": " + box->GetMessage();
        }
        ADD_FAILURE() << "unexpected dialog closed: " << what.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog* /*dialog*/) override {}
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_string() << ": "
                                          << cond.utf8_string() << " " << message.utf8_string();
}
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The tests read the texts as written; the languages' test sets its own.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", "C.UTF-8", 1);
    // Each death test starts the program anew instead of forking GTK.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }

    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start wxWidgets: is there an X server (DISPLAY)?\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new RecordingLog);
    wxInitAllImageHandlers();
    LastResortHook lastResort;
    lastResort.Register();

    const int result = RUN_ALL_TESTS();

    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
