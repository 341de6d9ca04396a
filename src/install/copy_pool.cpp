#include "install/copy_pool.h"

#include <algorithm>

namespace {
// Two workers used both cores of the machines this was measured on; four
// gained nothing over two.
constexpr unsigned kMaxWorkers = 2;
}  // namespace

int CopyPool::DefaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::max(1u, std::min(kMaxWorkers, cores)));
}

CopyPool::CopyPool(const FileList& files, TreeCopy& tree, int workers, CopyGate& gate)
    : m_files(files), m_tree(tree), m_gate(gate), m_folderErrors(files.FolderCount()) {
    // One work item per folder that holds files, in listing order.
    std::vector<std::size_t> folders;
    for (std::size_t f = 0; f < files.FolderCount(); ++f) {
        if (files.EndFile(f) > files.FirstFile(f)) folders.push_back(f);
    }
    std::sort(folders.begin(), folders.end(), [&](std::size_t a, std::size_t b) {
        return files.FirstFile(a) < files.FirstFile(b);
    });
    m_itemCount = folders.size();
    m_items.reset(new Item[m_itemCount]);
    for (std::size_t i = 0; i < m_itemCount; ++i) {
        m_items[i].folder = folders[i];
        m_items[i].end = files.EndFile(folders[i]);
        m_items[i].next.store(files.FirstFile(folders[i]), std::memory_order_relaxed);
    }

    const std::size_t threads = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(1, workers)), std::max<std::size_t>(1, files.Count()));
    m_failures.resize(threads);
    m_running = threads;
    m_threads.reserve(threads);
    for (std::size_t w = 0; w < threads; ++w) m_threads.emplace_back(&CopyPool::Run, this, w);
}

CopyPool::~CopyPool() {
    for (std::thread& thread : m_threads) thread.join();
}

bool CopyPool::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [this] { return m_running == 0; });
}

std::vector<std::pair<std::size_t, Error>> CopyPool::Failures() {
    WorkerFailures all;
    for (WorkerFailures& failures : m_failures) {
        all.insert(all.end(), failures.begin(), failures.end());
    }
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

void CopyPool::Run(std::size_t worker) {
    if (worker == 0) {
        MakeFolders();
    } else {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_foldersReady; });
    }
    WorkerFailures& failures = m_failures[worker];
    // First a folder of its own at a time...
    for (;;) {
        const std::size_t item = m_nextItem.fetch_add(1, std::memory_order_relaxed);
        if (item >= m_itemCount) break;
        Work(m_items[item], failures);
    }
    // ... then the files left in the folders other workers are copying.
    for (std::size_t item = 0; item < m_itemCount; ++item) {
        if (m_items[item].next.load(std::memory_order_relaxed) < m_items[item].end) {
            Work(m_items[item], failures);
        }
    }
    Finished();
}

// Parents come before their children in the list, so each folder's parent
// is made (or known to have failed) before the folder itself.
void CopyPool::MakeFolders() {
    const std::size_t count = m_files.FolderCount();
    std::vector<bool> needed(count, false);
    for (std::size_t f = count; f-- > 0;) {
        if (m_files.EndFile(f) > m_files.FirstFile(f)) needed[f] = true;
        const std::size_t parent = m_files.Parent(f);
        if (needed[f] && parent != FileList::kNoFolder) needed[parent] = true;
    }
    for (std::size_t f = 0; f < count; ++f) {
        if (!needed[f]) continue;
        const std::size_t parent = m_files.Parent(f);
        if (parent != FileList::kNoFolder && m_folderErrors[parent]) {
            m_folderErrors[f] = m_folderErrors[parent];
        } else {
            m_folderErrors[f] = m_tree.MakeFolder(m_files.FolderPath(f));
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_foldersReady = true;
    m_changed.notify_all();
}

void CopyPool::Work(Item& item, WorkerFailures& failures) {
    const Error folderError = m_folderErrors[item.folder];
    std::unique_ptr<FolderCopy> copy;
    for (;;) {
        if (!m_gate.Pass()) break;
        const std::size_t i = item.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= item.end) break;
        Error error = folderError;
        if (!error) {
            // Opened once the first file is claimed: a worker that only
            // finds the folder finished opens nothing.
            if (!copy) copy = std::make_unique<FolderCopy>(m_tree, m_files.FolderPath(item.folder));
            error = m_gate.CopyFile(*copy, m_files.Name(item.folder, i), i);
        }
        if (error) failures.emplace_back(i, error);
        m_done.fetch_add(1, std::memory_order_relaxed);
    }
}

void CopyPool::Finished() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (--m_running == 0) m_changed.notify_all();
}
