// The reference for start-up time and memory: the least a wxWidgets program
// needs to show a wizard with a side picture.
//
//   minimal_wizard TITLE PICTURE [--box]
//
// It stays on screen until it is cancelled or ended by a signal. With --box,
// Finish shows a message box titled TITLE: the least any wizard pays between
// Finish and its end box.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

class MinimalWizardApp : public wxApp {
  public:
    bool OnInit() override {
        if (argc < 3) return false;
        wxImage::AddHandler(new wxJPEGHandler);
        wxBitmap picture(argv[2], wxBITMAP_TYPE_JPEG);
        auto* wizard = new wxWizard(nullptr, wxID_ANY, argv[1], picture);
        auto* page = new wxWizardPageSimple(wizard);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(page, wxID_ANY, "Welcome."), 0, wxALL, 5);
        page->SetSizer(sizer);
        wizard->GetPageAreaSizer()->Add(page);
        if (wizard->RunWizard(page) && argc > 3 && argv[3] == "--box") {
            wxMessageBox("The installation has been successfully completed.", argv[1],
                         wxOK | wxICON_INFORMATION);
        }
        wizard->Destroy();
        wxWakeUpIdle();
        return true;
    }
};

wxIMPLEMENT_APP(MinimalWizardApp);
