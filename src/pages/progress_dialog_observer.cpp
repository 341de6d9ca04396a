#include "pages/progress_dialog_observer.h"

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/progdlg.h>

#include "pages/message_box.h"
#include "pages/texts.h"

namespace {
wxGauge* FindGauge(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* gauge = dynamic_cast<wxGauge*>(child)) return gauge;
        if (wxGauge* gauge = FindGauge(child)) return gauge;
    }
    return nullptr;
}
}  // namespace

ProgressDialogObserver::ProgressDialogObserver(Clock clock) : m_clock(std::move(clock)) {}

ProgressDialogObserver::~ProgressDialogObserver() = default;

void ProgressDialogObserver::Prepare() { (void)wxHOURGLASS_CURSOR->IsOk(); }

void ProgressDialogObserver::OnInstallBegin() {
    m_busy = std::make_unique<wxBusyCursor>(wxHOURGLASS_CURSOR);
}

void ProgressDialogObserver::OnCopyBegin(int count) {
    m_maximum = count;
    // The generic dialog on every system: Windows' native one is a task
    // dialog run on a thread of its own, which Wine draws clipped. It shows
    // itself, at 0, when it is made.
    m_dialog = std::make_unique<wxGenericProgressDialog>(
        wxGetTranslation(Text::CopyingTitle), wxGetTranslation(Text::CopyingMessage), count,
        nullptr, wxPD_APP_MODAL | wxPD_CAN_ABORT);
    m_gauge = FindGauge(m_dialog.get());
    m_lastUpdate = m_clock();
}

void ProgressDialogObserver::OnCopyProgress(int done) {
    // The maximum would put the dialog in its finished state, which waits
    // for the user.
    if (!m_dialog || done < 0 || done >= m_maximum) {
        return;
    }
    const auto now = m_clock();
    if (now - m_lastUpdate < kRepaintInterval) {
        return;
    }
    m_lastUpdate = now;
    Repaint(done);
}

void ProgressDialogObserver::Repaint(int done) {
    if (!m_gauge) {
        m_dialog->Update(done, wxGetTranslation(Text::CopyingMessage));
        return;
    }
    // What the dialog's own Update does, less its two waits for the X
    // server to catch up and its forced repaints: the bar moves, and one
    // pass over the pending events paints it and serves the window system.
    // User input is handled here too, so that a click on the disabled
    // wizard is dropped now rather than kept until the wizard is enabled.
    m_gauge->SetValue(done);
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    }
}

void ProgressDialogObserver::OnCopyEnd() {
    m_gauge = nullptr;
    m_dialog.reset();
}

void ProgressDialogObserver::OnInstallEnd() { m_busy.reset(); }

bool ProgressDialogObserver::StopPending() {
    return !m_stop && m_dialog && m_dialog->WasCancelled();
}

bool ProgressDialogObserver::StopRequested() {
    if (m_stop || !m_dialog || !m_dialog->WasCancelled()) return m_stop;
    const int answer =
        ShowMessageBox(wxGetTranslation(Text::StopQuestion), m_caption, wxYES_NO | wxICON_QUESTION);
    m_stop = answer == wxYES;
    // Not stopped: the copy goes on, and Cancel can be pressed again.
    if (!m_stop) m_dialog->Resume();
    return m_stop;
}

ReadAnswer ProgressDialogObserver::OnReadFailure(const wxString& path, const Error& error) {
    const char* sentence = error.Why() == Error::Reason::Damaged ? Text::Damaged : Text::CannotRead;
    const wxString text = wxString::Format(wxGetTranslation(sentence), path, ErrorText(error));
    switch (ShowChoiceBox(text, m_caption, wxICON_ERROR, wxGetTranslation(Text::TryAgain),
                          wxGetTranslation(Text::SkipFile),
                          wxGetTranslation(Text::CancelInstallation))) {
        case wxYES:
            return ReadAnswer::TryAgain;
        case wxNO:
            return ReadAnswer::Skip;
        default:
            m_stop = true;
            return ReadAnswer::Cancel;
    }
}
