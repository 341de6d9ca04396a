#pragma once

#include <windows.h>
// After windows.h.
#include <shobjidl.h>

#include <cstdint>

// The window whose taskbar button stands for `window`: the unowned
// top-level window above it (a dialog's button is its owner's).
HWND TaskbarButtonWindow(HWND window);

// The shell's taskbar list (ITaskbarList3) for one top-level window. When
// the shell gives none (no taskbar, COM not set up on this thread, no
// window), it is not reached and every call does nothing.
class TaskbarList {
  public:
    explicit TaskbarList(HWND window);
    ~TaskbarList();
    TaskbarList(const TaskbarList&) = delete;
    TaskbarList& operator=(const TaskbarList&) = delete;

    bool Reached() const { return m_list != nullptr; }
    // What the last call to the shell returned; S_FALSE when none was made.
    HRESULT SetState(TBPFLAG state);
    HRESULT SetValue(std::uint64_t done, std::uint64_t total);

  private:
    HWND m_window;
    ITaskbarList3* m_list = nullptr;
};
