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

    static constexpr int kNothingInstalled = 1;
    static constexpr int kInstalledWithFailures = 2;

  private:
    int m_exitStatus = 0;
};
