#pragma once

#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <memory>

#include "install/copy_observer.h"

class wxProgressDialog;

// Shows an installation to the user: the hourglass for the whole of it and
// an application-modal progress dialog during the copy. The engine reports
// every file; the dialog is repainted no more often than a person can see,
// because each repaint costs more than copying a small file.
class ProgressDialogObserver : public CopyObserver {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kRepaintInterval{50};

    // What reached the dialog during the last copy.
    struct Stats {
        int maximum = -1;
        int updates = 0;
        int lastValue = -1;
        bool dialogShown = false;
        bool busyCursor = false;
    };

    explicit ProgressDialogObserver(Clock clock = std::chrono::steady_clock::now);
    ~ProgressDialogObserver() override;

    void OnInstallBegin() override;
    void OnCopyBegin(int count) override;
    void OnCopyFile(int index) override;
    void OnCopyEnd() override;
    void OnInstallEnd() override;

    const Stats& GetStats() const { return m_stats; }

    // The figures of the most recent copy in this process, for tests that
    // cannot reach the observer a page creates.
    static const Stats& LastStats();

  private:
    Clock m_clock;
    std::unique_ptr<wxBusyCursor> m_busy;
    std::unique_ptr<wxProgressDialog> m_dialog;
    std::chrono::steady_clock::time_point m_lastUpdate;
    Stats m_stats;
};
