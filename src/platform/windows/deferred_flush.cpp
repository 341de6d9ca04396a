#include "windows/deferred_flush.h"

#include <system_error>

namespace {
// Flushes of different files overlap in the file system's journal; a few
// at once are enough to keep it busy.
constexpr std::size_t kWorkers = 4;
// Each waiting file holds a handle; the copy waits beyond this many.
constexpr std::size_t kMostWaiting = 256;
}  // namespace

DeferredFlush::~DeferredFlush() {
    Finish();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ending = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void DeferredFlush::Add(HANDLE file) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (m_workers.size() < kWorkers) {
        try {
            m_workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Without a thread of its own the file is flushed here, as it
            // would have been without this object.
            if (m_workers.empty()) {
                guard.unlock();
                Flush(file);
                return;
            }
        }
    }
    m_changed.wait(guard, [this] { return m_waiting.size() < kMostWaiting; });
    m_waiting.push_back(file);
    m_changed.notify_all();
}

DWORD DeferredFlush::Finish() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_waiting.empty() && m_busy == 0; });
    const DWORD failure = m_failure;
    m_failure = 0;
    return failure;
}

void DeferredFlush::Work() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_ending || !m_waiting.empty(); });
        if (m_waiting.empty()) return;
        const HANDLE file = m_waiting.front();
        m_waiting.pop_front();
        ++m_busy;
        m_changed.notify_all();
        guard.unlock();
        Flush(file);
        guard.lock();
        --m_busy;
        m_changed.notify_all();
    }
}

void DeferredFlush::Flush(HANDLE file) {
    const DWORD code = FlushFileBuffers(file) ? 0 : GetLastError();
    CloseHandle(file);
    if (code == 0) return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_failure == 0) m_failure = code;
}
