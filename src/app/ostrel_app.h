#pragma once

#include <wx/app.h>

// The setup program: builds the wizard, runs it, tells how it ended.
class OstrelApp : public wxApp {
  public:
    bool OnInit() override;
};
