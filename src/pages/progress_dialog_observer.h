#pragma once

#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "install/copy_observer.h"
#include "install/time_left.h"

class TaskbarProgress;
class wxGauge;
class wxStaticText;
class wxWindow;
class wxGenericProgressDialog;

// Shows an installation to the user: the hourglass for the whole of it and
// an application-modal progress dialog during the copy. The dialog paints
// itself when it is made and is repainted no more often than a person can
// follow, because each repaint costs more than copying many small files and
// takes a core from the copy; each repaint also serves the window system.
// The dialog's Cancel button, its close box and Escape ask the person once
// whether to stop; a file of the medium that cannot be read is put to the
// person with Try Again, Skip File and Cancel Installation, and a check box
// that gives the answer to every later unreadable file. The dialog is
// the wizard's own, centred on it, and its boxes are the dialog's: a window
// manager keeps each above the window it belongs to, so after a box the
// dialog, not the disabled wizard, is in front, with its Cancel. Under its
// message it shows the amount copied of the whole, the medium's file being
// copied (shortened in the middle) and, once TimeLeft has one, the time
// left; its bar moves by bytes, and has an accessible name. The wizard's
// taskbar button or launcher icon shows the bar's progress too, paused or
// in error while a question waits.
class ProgressDialogObserver : public CopyObserver {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kRepaintInterval{100};
    // The bar's range when it counts bytes, which a gauge's int cannot hold.
    static constexpr int kByteRange = 10000;

    // `parent` is the wizard.
    explicit ProgressDialogObserver(wxWindow* parent, Clock clock = std::chrono::steady_clock::now);
    ~ProgressDialogObserver() override;

    // Loads what an installation shows first (the hourglass comes from the
    // cursor theme), so that Finish does not wait for it; call it while the
    // user is still on the last page.
    static void Prepare();

    void OnInstallBegin() override;
    void OnCopyBegin(int count) override;
    void OnCopyProgress(int done) override;
    void OnCopyBytes(std::uint64_t done, std::uint64_t total, const wxString& current) override;
    void OnCopyEnd() override;
    void OnInstallEnd() override;
    bool StopPending() override;
    bool StopRequested() override;
    ReadAnswer OnReadFailure(const wxString& path, const Error& error) override;

    // The caption of the boxes it shows.
    void SetCaption(const wxString& caption) { m_caption = caption; }

  private:
    void AddDetails();
    void Repaint(int done);

    wxWindow* m_parent;
    Clock m_clock;
    std::unique_ptr<wxBusyCursor> m_busy;
    std::unique_ptr<wxGenericProgressDialog> m_dialog;
    std::unique_ptr<TaskbarProgress> m_taskbar;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_amount = nullptr;
    wxStaticText* m_file = nullptr;
    wxStaticText* m_timeLeft = nullptr;
    std::chrono::steady_clock::time_point m_begin;
    std::chrono::steady_clock::time_point m_lastUpdate;
    std::uint64_t m_bytesDone = 0;
    std::uint64_t m_bytesTotal = 0;
    wxString m_current;
    TimeLeft m_estimate;
    int m_maximum = -1;
    wxString m_caption;
    bool m_stop = false;
    // The answer for every unreadable file, once the person ticked the box.
    std::optional<ReadAnswer> m_everyFile;
    // The files read once more after a Try Again.
    std::set<wxString> m_triedAgain;
};
