#pragma once

#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "install/destination_space.h"
#include "install/install_plan.h"
#include "install/medium_size.h"

// Measures the medium once, on a thread of its own, then the figures of
// each destination asked for, the latest question first (one asked while
// another is answered replaces any still waiting): a slow medium or volume
// never holds up the caller. `report` is called on that thread. What the
// thread throws (say, std::bad_alloc) ends it, and Ask and Medium throw it
// on the caller's thread.
class SpaceWatch {
  public:
    using Report = std::function<void(const SpaceFigures&)>;

    // Measures `plan`'s source; its destination is left aside, Ask gives it.
    SpaceWatch(const InstallPlan& plan, Report report);
    // Waits for the question being answered; a measure of the medium still
    // running stops looking at files.
    ~SpaceWatch();
    SpaceWatch(const SpaceWatch&) = delete;
    SpaceWatch& operator=(const SpaceWatch&) = delete;

    void Ask(const wxString& destination);

    // The medium's measure, waited for when it is not done yet.
    const MediumSize& Medium();

  private:
    void Run();
    void Measure();

    const InstallPlan m_plan;
    const Report m_report;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<wxString> m_question;
    std::unique_ptr<MediumSize> m_medium;
    std::exception_ptr m_failure;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
