#include "pages/progress_dialog_observer.h"

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/progdlg.h>

#include "app/texts.h"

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
    m_stats = Stats();
    m_stats.maximum = count;
    m_stats.busyCursor = wxIsBusy();
    // The generic dialog on every system: Windows' native one is a task
    // dialog run on a thread of its own, which Wine draws clipped. It shows
    // itself, at 0, when it is made.
    m_dialog = std::make_unique<wxGenericProgressDialog>(wxGetTranslation(Text::CopyingTitle),
                                                         wxGetTranslation(Text::CopyingMessage),
                                                         count, nullptr, wxPD_APP_MODAL);
    m_gauge = FindGauge(m_dialog.get());
    m_stats.dialogShown = m_dialog->IsShown();
    m_lastUpdate = m_clock();
}

void ProgressDialogObserver::OnCopyProgress(int done) {
    // The maximum would put the dialog in its finished state, which waits
    // for the user.
    if (!m_dialog || done < 0 || done >= m_stats.maximum) {
        return;
    }
    const auto now = m_clock();
    if (now - m_lastUpdate < kRepaintInterval) {
        return;
    }
    m_lastUpdate = now;
    Repaint(done);
    ++m_stats.updates;
    m_stats.lastValue = done;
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
