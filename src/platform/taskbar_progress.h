#pragma once

#include <cstdint>
#include <memory>

// A long task's progress outside the program's windows, for a person who has
// turned to another one: on the program's taskbar button (Windows) or its
// launcher icon (desktops that read the launcher-entry signal). Where the
// desktop has no such thing, or it cannot be reached, nothing is shown and
// nothing fails or waits. A GUI library of its own links it (on Linux it
// speaks D-Bus through GIO, which the core and the checker never need).
class TaskbarProgress {
  public:
    // What the button says besides the amount.
    enum class State {
        Normal,
        Paused,  // a question waits for the person
        Error,   // a failure waits for the person's answer
    };

    // Shows the progress, at nothing yet, on the button of the top-level
    // window `nativeWindow` (wxWindow::GetHandle of the wizard).
    explicit TaskbarProgress(void* nativeWindow);
    // Takes it off again: every ending of the task ends here.
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // `done` of `total` (bytes, or files while no byte count is known).
    void SetValue(std::uint64_t done, std::uint64_t total);
    void SetState(State state);

    struct Impl;

  private:
    std::unique_ptr<Impl> m_impl;
};
