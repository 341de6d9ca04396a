#pragma once

#include <wx/app.h>

// The setup program: builds the wizard, runs it, tells how it ended.
class OstrelApp : public wxApp {
  public:
    // Hands the toolkit no command-line arguments.
    bool Initialize(int& commandLineCount, wxChar** commandLine) override;
    bool OnInit() override;
    // The status the process ends with: 0 for an installation that ended
    // well or a wizard left before Finish, 1 when nothing was installed
    // (cancelled, no space, not completed), 2 when files or menu entries
    // are missing (listed in the end box).
    int OnRun() override;
    // An exception out of an event handler, on any thread's behalf (the
    // copy's workers and the space watch hand theirs to this thread), or
    // out of the start-up: a box and kUnexpectedFailure, never an abort.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

    static constexpr int kNothingInstalled = 1;
    static constexpr int kInstalledWithFailures = 2;
    // EX_SOFTWARE of sysexits.h; 255 stays the unusable config.xml's.
    static constexpr int kUnexpectedFailure = 70;

  private:
    int m_exitStatus = 0;
    wxString m_caption;  // the medium's Caption, once it is known
};
