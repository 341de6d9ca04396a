// Copies a tree through the installation engine with the program's progress
// dialog, while a wizard with the side picture is on screen as in the real
// program, and prints how long the copy took.
//
//   bench_install [--no-dialog] SOURCE DESTINATION [PICTURE [TITLE]]
//
// Prints "copy_seconds S", "observer_seconds S" (the part of it spent in the
// progress dialog's calls), "files N" and "failures N". Only the engine's
// copy is timed: the toolkit's start-up is measured on its own.
// --no-dialog leaves the progress dialog out, to tell its cost from the
// copy's.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include <chrono>
#include <cstdio>

#include "install/copy_observer.h"
#include "install/ostrel_copier.h"
#include "pages/progress_dialog_observer.h"

namespace {

wxString WithSeparator(wxString path) {
    if (!path.EndsWith(wxFileName::GetPathSeparator())) path += wxFileName::GetPathSeparator();
    return path;
}

// Counts the files and the time spent in the progress dialog while passing
// every notification on.
class CountingObserver : public CopyObserver {
  public:
    explicit CountingObserver(CopyObserver& inner) : m_inner(inner) {}
    int Count() const { return m_count; }
    double ObserverSeconds() const { return m_observer.count(); }

    void OnInstallBegin() override {
        Timed([&] { m_inner.OnInstallBegin(); });
    }
    void OnCopyBegin(int count) override {
        m_count = count;
        Timed([&] { m_inner.OnCopyBegin(count); });
    }
    void OnCopyProgress(int done) override {
        Timed([&] { m_inner.OnCopyProgress(done); });
    }
    void OnCopyEnd() override {
        Timed([&] { m_inner.OnCopyEnd(); });
    }
    void OnInstallEnd() override {
        Timed([&] { m_inner.OnInstallEnd(); });
    }

  private:
    template <typename Call>
    void Timed(Call call) {
        auto start = std::chrono::steady_clock::now();
        call();
        m_observer += std::chrono::steady_clock::now() - start;
    }

    CopyObserver& m_inner;
    int m_count = 0;
    std::chrono::duration<double> m_observer{0};
};

}  // namespace

class BenchInstallApp : public wxApp {
  public:
    bool OnInit() override {
        wxArrayString args = argv.GetArguments();
        args.RemoveAt(0);
        if (!args.empty() && args[0] == "--no-dialog") {
            m_dialog = false;
            args.RemoveAt(0);
        }
        if (args.size() < 2) {
            std::fprintf(stderr,
                         "usage: bench_install [--no-dialog] SOURCE DESTINATION [PICTURE "
                         "[TITLE]]\n");
            return false;
        }
        m_source = WithSeparator(args[0]);
        m_destination = WithSeparator(args[1]);
        wxImage::AddHandler(new wxJPEGHandler);
        wxBitmap picture;
        if (args.size() > 2) picture.LoadFile(args[2], wxBITMAP_TYPE_JPEG);
        wxString title = args.size() > 3 ? args[3] : wxString("bench_install");

        m_wizard = new wxWizard(nullptr, wxID_ANY, title, picture);
        auto* page = new wxWizardPageSimple(m_wizard);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(page, wxID_ANY, "Installing."), 0, wxALL, 5);
        page->SetSizer(sizer);
        m_wizard->GetPageAreaSizer()->Add(page);
        // The real program installs from inside the wizard's modal loop.
        m_wizard->Bind(wxEVT_WIZARD_PAGE_CHANGED,
                       [this](wxWizardEvent&) { CallAfter(&BenchInstallApp::Install); });
        m_wizard->RunWizard(page);
        m_wizard->Destroy();
        wxWakeUpIdle();
        return true;
    }

  private:
    void Install() {
        ProgressDialogObserver progress;
        CopyObserver silent;
        CountingObserver observer(m_dialog ? static_cast<CopyObserver&>(progress) : silent);
        CopyFailures failures;
        auto start = std::chrono::steady_clock::now();
        // The hourglass is part of the program's installation, as the copy is.
        observer.OnInstallBegin();
        OstrelCopier::CopyFiles(m_source, m_destination, observer, failures);
        observer.OnInstallEnd();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("copy_seconds %.6f\nobserver_seconds %.6f\nfiles %d\nfailures %zu\n",
                    elapsed.count(), observer.ObserverSeconds(), observer.Count(), failures.size());
        for (const CopyFailure& failure : failures)
            std::fprintf(stderr, "not copied: %s: %s\n", failure.path.utf8_str().data(),
                         ErrorText(failure.error).utf8_str().data());
        std::fflush(stdout);
        m_wizard->EndModal(wxID_CANCEL);
    }

    wxString m_source;
    wxString m_destination;
    wxWizard* m_wizard = nullptr;
    bool m_dialog = true;
};

wxIMPLEMENT_APP(BenchInstallApp);
