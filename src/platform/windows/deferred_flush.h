#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Files whose data must reach the device before the copy's names are
// given, flushed by a few threads of their own while the copy goes on: a
// flush per file in the copy's path made each small file wait for the disk
// in turn. Handles are taken over and closed once flushed.
class DeferredFlush {
  public:
    DeferredFlush() = default;
    ~DeferredFlush();
    DeferredFlush(const DeferredFlush&) = delete;
    DeferredFlush& operator=(const DeferredFlush&) = delete;

    // Takes `file` (opened for writing) over. Waits while many files are
    // waiting already, so that the open handles stay few. Safe from any
    // thread.
    void Add(HANDLE file);

    // Waits until every file added is flushed and closed; the system's code
    // of the first flush that failed, 0 when none did. The object may be
    // used again afterwards.
    DWORD Finish();

  private:
    void Work();
    void Flush(HANDLE file);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<HANDLE> m_waiting;
    std::size_t m_busy = 0;
    DWORD m_failure = 0;
    bool m_ending = false;
    std::vector<std::thread> m_workers;
};
