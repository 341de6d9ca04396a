#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "install/copy_gate.h"
#include "platform/file_copy.h"
#include "platform/file_list.h"

// Copies listed files with a few worker threads, in listing order or in an
// order given (a permutation of the list). Every target folder is made once
// up front; the order is cut into runs of files of one folder, and each
// worker takes a run at a time (files made in one folder by two threads
// wait on each other), and when no run is left untaken, helps with the
// files of the runs still being copied, so a folder of a few large files
// keeps every worker busy too. One worker copies strictly in the order.
// Workers share only the file counter, the work cursors and the copy's own
// shared state; each keeps its own failures, merged in listing order at the
// end.
class CopyPool {
  public:
    // At most this many workers, and never more than the processor has cores.
    static int DefaultWorkers();

    // Each file goes through `gate`, which may hold or stop the workers.
    // `order`: the files' indices in the order to copy them; empty for the
    // listing order. `sizes`: each file's bytes, for Bytes; none counts none.
    CopyPool(const FileList& files, TreeCopy& tree, int workers, CopyGate& gate,
             std::vector<std::size_t> order = {},
             const std::vector<std::uint64_t>* sizes = nullptr);
    ~CopyPool();
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    // Waits until every file is done or `timeout` has passed; true when done.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Files finished so far, copied or failed.
    int Done() const { return static_cast<int>(m_done.load(std::memory_order_relaxed)); }
    // The bytes of the files finished so far, copied or failed.
    std::uint64_t Bytes() const { return m_bytes.load(std::memory_order_relaxed); }
    // A file being copied, by its listing index: `shown` while a worker is
    // still on it, so that a large file stays named while small ones pass
    // beside it; otherwise another, or `shown` when none is.
    std::size_t Current(std::size_t shown) const;
    // After WaitFor returned true: every file that failed, in listing order.
    // What a worker threw (say, std::bad_alloc) is thrown here instead, on
    // the caller's thread; the other workers stopped at their next file.
    std::vector<std::pair<std::size_t, Error>> Failures();

  private:
    // Positions [next, end) of the order, all in one folder.
    struct Item {
        std::size_t folder;
        std::size_t end;
        std::atomic<std::size_t> next;
    };
    using WorkerFailures = std::vector<std::pair<std::size_t, Error>>;
    class OpenFolders;

    // A worker's thread: Copy, and what it throws kept for the caller.
    void Run(std::size_t worker);
    void Copy(std::size_t worker);
    void Abandon(std::exception_ptr failure);
    void MakeFolders();
    void Work(std::size_t worker, Item& item, WorkerFailures& failures, OpenFolders& open);
    void Finished();
    std::size_t FileAt(std::size_t position) const {
        return m_order.empty() ? position : m_order[position];
    }

    const FileList& m_files;
    TreeCopy& m_tree;
    CopyGate& m_gate;
    const std::vector<std::size_t> m_order;
    std::unique_ptr<Item[]> m_items;
    std::size_t m_itemCount = 0;
    std::vector<Error> m_folderErrors;
    std::vector<WorkerFailures> m_failures;
    std::atomic<std::size_t> m_nextItem{0};
    std::atomic<std::size_t> m_done{0};
    const std::vector<std::uint64_t>* m_sizes;
    std::atomic<std::uint64_t> m_bytes{0};
    // Each worker's file, kIdle between files.
    static constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
    std::unique_ptr<std::atomic<std::size_t>[]> m_working;

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_foldersReady = false;
    std::exception_ptr m_failure;
    std::atomic<bool> m_abandoned{false};
    std::size_t m_running = 0;
    std::vector<std::thread> m_threads;
};
