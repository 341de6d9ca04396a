#pragma once

#include <wx/app.h>

// The setup program: builds the wizard, runs it, tells how it ended.
class OstrelApp : public wxApp {
  public:
    // Hands the toolkit no command-line arguments.
    bool Initialize(int& commandLineCount, wxChar** commandLine) override;
    bool OnInit() override;
};
