#include "pages/progress_dialog_observer.h"

#include <wx/progdlg.h>

#include "pages/texts.h"

ProgressDialogObserver::ProgressDialogObserver(Clock clock) : m_clock(std::move(clock)) {}

ProgressDialogObserver::~ProgressDialogObserver() = default;

void ProgressDialogObserver::OnInstallBegin() {
    m_busy = std::make_unique<wxBusyCursor>(wxHOURGLASS_CURSOR);
}

void ProgressDialogObserver::OnCopyBegin(int count) {
    m_maximum = count;
    m_repainted = false;
    // The generic dialog on every system: Windows' native one is a task
    // dialog run on a thread of its own, which Wine draws clipped.
    m_dialog = std::make_unique<wxGenericProgressDialog>(wxGetTranslation(Text::CopyingTitle),
                                                         wxGetTranslation(Text::CopyingMessage),
                                                         count, nullptr, wxPD_APP_MODAL);
}

void ProgressDialogObserver::OnCopyProgress(int done) {
    // The maximum would put the dialog in its finished state, which waits
    // for the user.
    if (!m_dialog || done < 0 || done >= m_maximum) {
        return;
    }
    const auto now = m_clock();
    if (m_repainted && now - m_lastUpdate < kRepaintInterval) {
        return;
    }
    m_lastUpdate = now;
    m_dialog->Update(done, wxGetTranslation(Text::CopyingMessage));
    m_repainted = true;
}

void ProgressDialogObserver::OnCopyEnd() { m_dialog.reset(); }

void ProgressDialogObserver::OnInstallEnd() { m_busy.reset(); }
