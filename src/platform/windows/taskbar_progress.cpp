/*
 * Drives the progress bar on a taskbar button through the shell's COM interface. A TaskbarProgress
 * climbs from the window it is given to the one that has the button, keeps a TaskbarList for that
 * window and starts it as a normal, empty bar. Later states and values pass straight through to
 * the shell, and destruction takes the bar away.
 */
#include "platform/taskbar_progress.h"

#include <objbase.h>

#include "windows/taskbar_list.h"

HWND TaskbarButtonWindow(HWND window) {
    if (!window) return nullptr;
    // GA_ROOTOWNER would stop at an owned window without WS_POPUP.
    HWND top = GetAncestor(window, GA_ROOT);
    while (HWND owner = GetWindow(top, GW_OWNER)) top = owner;
    return top;
}

TaskbarList::TaskbarList(HWND window) : m_window(window) {
    // COM is set up on the GUI thread by the toolkit; elsewhere, or on a
    // system without a shell, there is no list and nothing is shown.
    if (!IsWindow(window)) return;
    void* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                &list))) {
        return;
    }
    m_list = static_cast<ITaskbarList3*>(list);
    // The shell requires HrInit before any other call on the list. When it fails, the pointer is
    // cleared too, so later calls and the destructor see no list.
    if (FAILED(m_list->HrInit())) {
        m_list->Release();
        m_list = nullptr;
    }
}

TaskbarList::~TaskbarList() {
    if (!m_list) return;
    // The bar is cleared while the interface is still held; otherwise the button could keep
    // showing it.
    m_list->SetProgressState(m_window, TBPF_NOPROGRESS);
    m_list->Release();
}

HRESULT TaskbarList::SetState(TBPFLAG state) {
    return m_list ? m_list->SetProgressState(m_window, state) : S_FALSE;
}

HRESULT TaskbarList::SetValue(std::uint64_t done, std::uint64_t total) {
    if (!m_list) return S_FALSE;
    // A count that overshoots shows a full bar: 12 of 10 is sent as 10 of 10.
    if (done > total) done = total;
    return m_list->SetProgressValue(m_window, done, total);
}

struct TaskbarProgress::Impl {
    explicit Impl(HWND window) : list(window) {}
    TaskbarList list;
};

TaskbarProgress::TaskbarProgress(void* nativeWindow)
    : m_impl(std::make_unique<Impl>(TaskbarButtonWindow(static_cast<HWND>(nativeWindow)))) {
    m_impl->list.SetState(TBPF_NORMAL);
    m_impl->list.SetValue(0, 1);
}

TaskbarProgress::~TaskbarProgress() = default;

void TaskbarProgress::SetValue(std::uint64_t done, std::uint64_t total) {
    // A total of zero gives no fraction to show, so the bar keeps its last value.
    if (total > 0) m_impl->list.SetValue(done, total);
}

void TaskbarProgress::SetState(State state) {
    switch (state) {
        case State::Normal:
            m_impl->list.SetState(TBPF_NORMAL);
            break;
        case State::Paused:
            m_impl->list.SetState(TBPF_PAUSED);
            break;
        case State::Error:
            m_impl->list.SetState(TBPF_ERROR);
            break;
    }
}
