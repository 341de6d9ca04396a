#include <gtest/gtest.h>

#include <thread>

#include "windows/taskbar_list.h"

// The shell's taskbar list driven on real windows. Wine's shell takes the
// calls and shows nothing (its taskbar draws no progress), so what can be
// checked here is that the list is reached on the window that has the
// button, that every call is taken, and that nothing is tried where the
// list cannot be had.
namespace {

class Window {
  public:
    explicit Window(HWND owner = nullptr, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        m_window = CreateWindowExW(0, L"STATIC", L"taskbar test", style, 0, 0, 200, 100, owner,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    ~Window() {
        if (m_window) DestroyWindow(m_window);
    }
    HWND Handle() const { return m_window; }

  private:
    HWND m_window = nullptr;
};

}  // namespace

TEST(TaskbarList, TakesEveryCallOnAShownWindow) {
    Window window;
    ASSERT_NE(window.Handle(), nullptr);
    TaskbarList list(window.Handle());
    ASSERT_TRUE(list.Reached());
    EXPECT_EQ(list.SetState(TBPF_NORMAL), S_OK);
    EXPECT_EQ(list.SetValue(0, 1), S_OK);
    EXPECT_EQ(list.SetValue(3ull << 32, 5ull << 32), S_OK);  // more than a 32-bit count
    EXPECT_EQ(list.SetValue(7, 5), S_OK);                    // kept to the whole
    EXPECT_EQ(list.SetState(TBPF_PAUSED), S_OK);
    EXPECT_EQ(list.SetState(TBPF_ERROR), S_OK);
    EXPECT_EQ(list.SetState(TBPF_NORMAL), S_OK);
}

TEST(TaskbarList, IsNotReachedWithoutAWindowOrWithoutCom) {
    TaskbarList none(nullptr);
    EXPECT_FALSE(none.Reached());
    EXPECT_EQ(none.SetState(TBPF_NORMAL), S_FALSE);
    EXPECT_EQ(none.SetValue(1, 2), S_FALSE);

    HWND gone = nullptr;
    {
        Window window;
        gone = window.Handle();
    }
    EXPECT_FALSE(TaskbarList(gone).Reached());

    // A thread on which COM was never set up gets no list, and no error.
    Window window;
    bool reached = true;
    std::thread([&] { reached = TaskbarList(window.Handle()).Reached(); }).join();
    EXPECT_FALSE(reached);
}

TEST(TaskbarList, TheButtonIsTheUnownedTopLevelWindows) {
    Window wizard;
    Window dialog(wizard.Handle());
    Window bar(dialog.Handle(), WS_CHILD | WS_VISIBLE);
    ASSERT_NE(bar.Handle(), nullptr);
    EXPECT_EQ(TaskbarButtonWindow(wizard.Handle()), wizard.Handle());
    EXPECT_EQ(TaskbarButtonWindow(dialog.Handle()), wizard.Handle());
    EXPECT_EQ(TaskbarButtonWindow(bar.Handle()), wizard.Handle());
    EXPECT_EQ(TaskbarButtonWindow(nullptr), nullptr);
}
