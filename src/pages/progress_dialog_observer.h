#pragma once

#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <memory>

#include "install/copy_observer.h"

class wxGenericProgressDialog;

// Shows an installation to the user: the hourglass for the whole of it and
// an application-modal progress dialog during the copy. The dialog is
// repainted no more often than a person can see, because each repaint costs
// more than copying a small file; each repaint also serves the window system.
class ProgressDialogObserver : public CopyObserver {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kRepaintInterval = kProgressInterval;

    explicit ProgressDialogObserver(Clock clock = std::chrono::steady_clock::now);
    ~ProgressDialogObserver() override;

    void OnInstallBegin() override;
    void OnCopyBegin(int count) override;
    void OnCopyProgress(int done) override;
    void OnCopyEnd() override;
    void OnInstallEnd() override;

  private:
    Clock m_clock;
    std::unique_ptr<wxBusyCursor> m_busy;
    std::unique_ptr<wxGenericProgressDialog> m_dialog;
    std::chrono::steady_clock::time_point m_lastUpdate;
    int m_maximum = -1;
    bool m_repainted = false;  // since the dialog opened
};
