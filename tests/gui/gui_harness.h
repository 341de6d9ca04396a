#pragma once

// Helpers shared by the GUI tests: a medium in a temporary folder, message
// box and folder chooser expectations for wxTEST_DIALOG, a script that drives
// the modal wizard from inside its own loop, and a log that records what the
// framework would otherwise show in a box.

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/wizard.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/completed_box.h"
#include "scoped_env.h"

#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook
#include <wx/testing.h>

// Failed expectations become test failures instead of assertion dialogs; the
// wizard itself is let through, it is the window under test.
class GtestModalHook : public wxTestingModalHook {
  public:
    GtestModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func), m_file(file), m_line(line) {}

  protected:
    int Enter(wxDialog* dialog) override;
    void ReportFailure(const wxString& message) override;

  private:
    const char* m_file;
    int m_line;
};

// A message box that must be shown with exactly this text, caption and
// style; answered with `answer` (wxYES, wxNO, wxOK, ...).
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
  public:
    ExpectMessageBox(const wxString& text, const wxString& caption, long style, int answer);

    // Only the start of the text is compared: for texts naming paths.
    ExpectMessageBox TextStartingWith() const;
    // The box must belong to `parent`.
    ExpectMessageBox WithParent(wxWindow* parent) const;

  protected:
    int OnInvoked(wxMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override;

  private:
    wxString m_text;
    wxString m_caption;
    long m_style;
    int m_answer;
    bool m_prefixOnly = false;
    bool m_checkParent = false;
    wxWindow* m_parent = nullptr;
};

// The box that ends a complete installation: exactly this text and caption,
// the start choice labelled `startLabel` and ticked (no choice when it is
// empty), one OK button. Answered with OK, the choice left ticked or
// unticked first as `start` says.
class ExpectCompletedBox : public wxExpectModalBase<CompletedBox, ExpectCompletedBox> {
  public:
    ExpectCompletedBox(const wxString& text, const wxString& caption, const wxString& startLabel,
                       bool start);

  protected:
    int OnInvoked(CompletedBox* box) const override;
    wxString GetDefaultDescription() const override;

  private:
    wxString m_text;
    wxString m_caption;
    wxString m_startLabel;
    bool m_start;
};

// The end box's text for `appName` installed in `folder`.
wxString CompletedText(const wxString& appName, const wxString& folder);

// The box with a check box or a details area (RichBox, pages): its text,
// caption and style, its check box (unticked when it opens) and its
// details, which must keep the box on the screen when they are opened.
// Answered with `answer`, the check box ticked first when asked to.
class ExpectRichBox : public wxExpectModalBase<wxRichMessageDialog, ExpectRichBox> {
  public:
    ExpectRichBox(const wxString& text, const wxString& caption, long style, int answer);

    // The box holds a check box of this text; the person ticks it.
    ExpectRichBox WithCheckBox(const wxString& label, bool tick) const;
    ExpectRichBox WithDetails(const wxString& details) const;
    ExpectRichBox WithParent(wxWindow* parent) const;
    // Only the start of the text is compared: for texts naming paths.
    ExpectRichBox TextStartingWith() const;

  protected:
    int OnInvoked(wxRichMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override;

  private:
    wxString m_text;
    wxString m_caption;
    long m_style;
    int m_answer;
    wxString m_checkBox;
    bool m_tick = false;
    bool m_prefixOnly = false;
    wxString m_details;
    bool m_checkParent = false;
    wxWindow* m_parent = nullptr;
};

// The folder chooser, answered with `path` and `id`. GTK's own SetPath is
// ignored once the dialog is intercepted, so the base class's is used.
// The dialog must open with the message "Choose a directory".
template <>
class wxExpectModal<wxDirDialog> : public wxExpectModalBase<wxDirDialog> {
  public:
    explicit wxExpectModal(const wxString& path, int id = wxID_OK) : m_path(path), m_id(id) {}

    // The dialog must open at `folder`.
    wxExpectModal OpeningAt(const wxString& folder) const;

  protected:
    int OnInvoked(wxDirDialog* dialog) const override;

  private:
    wxString m_path;
    int m_id;
    std::optional<wxString> m_start;
};

// Records errors and warnings that the framework would show in boxes.
class RecordingLog : public wxLog {
  public:
    // Returns the recorded messages and forgets them.
    static std::vector<wxString> Take();

  protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;
};

// Values of the fixture config.xml.
struct ConfigValues {
    wxString caption = "Ostrel Test Setup";
    wxString welcome = "Welcome to the test application.";
    wxString license = "Test licence text.";
    wxString location = "Choose where to install.";
    wxString appName = "Test App";
    wxString exePath = "bin/run me.sh";
    wxString shortcutPath = "Test Tools";
};

// A medium in a fresh temporary folder whose path holds a space and
// non-ASCII characters; it becomes the working folder. HOME, XDG_DATA_HOME
// and the first entry of XDG_DATA_DIRS point at folders beside it.
// Everything goes at the end.
class TestMedium {
  public:
    explicit TestMedium(const ConfigValues& values = ConfigValues());
    ~TestMedium();
    TestMedium(const TestMedium&) = delete;
    TestMedium& operator=(const TestMedium&) = delete;

    const wxString& Root() const { return m_root; }
    const wxString& Folder() const { return m_folder; }
    const ConfigValues& Values() const { return m_values; }

    // `relative` below the medium; folders are made as needed.
    void WriteFile(const wxString& relative, const std::string& content, int mode = 0644) const;
    void Remove(const wxString& relative) const;

    // A folder beside the medium, made on demand.
    wxString MakeFolder(const wxString& name) const;

  private:
    ConfigValues m_values;
    wxString m_root;
    wxString m_folder;
    wxString m_previousCwd;
    std::vector<std::unique_ptr<test_fixtures::ScopedEnv>> m_env;
};

// Drives the modal wizard: each step runs on its own pass of the wizard's
// loop, after the one before has returned. A step that fails, or a wizard
// still open after the last step, ends the wizard with Cancel so a test
// can never hang on it.
class WizardScript {
  public:
    using Step = std::function<void(wxWizard&)>;

    WizardScript& Then(Step step);
    // Queues the first step; call before the wizard runs.
    void Start();

  private:
    std::vector<Step> m_steps;
};

// Runs the application's start-up as the real program does, then its main
// loop; returns the main loop's exit code. Fails the test if the loop does
// not end by itself.
int RunOstrel();

// The wizard's Back, Next/Finish and Cancel buttons.
wxWindow* WizardButton(wxWizard& wizard, int id);
// A control of the page the wizard shows.
wxWindow* PageControl(wxWizard& wizard, int id);
// Presses a button as a person would: fails the test if it is disabled.
void Click(wxWindow* button);
// "Next" on the welcome page, "Agree" and "Next" on the licence page.
void GoToDestination(wxWizard& wizard);
// Sets the destination field.
void SetDestination(wxWizard& wizard, const wxString& path);

// The text of a label of the page the wizard shows; "<hidden>" while it
// is hidden.
wxString PageLabel(wxWizard& wizard, int id);
// Lets the wizard's loop run until `ready` holds; fails the test when it
// does not within a minute (a bound against hanging, not a timing).
void WaitFor(const std::function<bool()>& ready, const char* what);
// Waits until the destination page shows the space figures of its field.
void WaitForSpaceFigures(wxWizard& wizard);

bool Exists(const wxString& path);
std::string ReadFile(const wxString& path);
