#pragma once

#include <wx/app.h>

// The uninstaller: asks, removes, tells; every box modal, no main window.
class UninstallApp : public wxApp {
  public:
    // Hands the toolkit no command-line arguments.
    bool Initialize(int& commandLineCount, wxChar** commandLine) override;
    bool OnInit() override;
    // The status RunUninstall gave: there is no main loop to run.
    int OnRun() override;
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

  private:
    int m_exitStatus = 0;
};
