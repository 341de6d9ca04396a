#include "install/copy_pool.h"

#include <algorithm>

namespace {
// Two workers used both cores of the machines this was measured on; four
// gained nothing over two.
constexpr unsigned kMaxWorkers = 2;
// Folders kept open by each worker: a disc's order hops between a folder
// and its subfolders and back.
constexpr std::size_t kOpenFolders = 4;
}  // namespace

// A worker's few most recently used folders, opened once the first file is
// claimed in them: a worker that only finds a run finished opens nothing.
class CopyPool::OpenFolders {
  public:
    explicit OpenFolders(TreeCopy& tree, const FileList& files) : m_tree(tree), m_files(files) {}

    FolderCopy& Get(std::size_t folder) {
        for (std::size_t i = 0; i < m_open.size(); ++i) {
            if (m_open[i].first == folder) {
                std::rotate(m_open.begin(), m_open.begin() + static_cast<std::ptrdiff_t>(i),
                            m_open.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return *m_open.front().second;
            }
        }
        if (m_open.size() == kOpenFolders) m_open.pop_back();
        m_open.emplace(m_open.begin(), folder,
                       std::make_unique<FolderCopy>(m_tree, m_files.FolderPath(folder)));
        return *m_open.front().second;
    }

  private:
    TreeCopy& m_tree;
    const FileList& m_files;
    std::vector<std::pair<std::size_t, std::unique_ptr<FolderCopy>>> m_open;
};

int CopyPool::DefaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::max(1u, std::min(kMaxWorkers, cores)));
}

CopyPool::CopyPool(const FileList& files, TreeCopy& tree, int workers, CopyGate& gate,
                   std::vector<std::size_t> order, const std::vector<std::uint64_t>* sizes)
    : m_files(files),
      m_tree(tree),
      m_gate(gate),
      m_order(std::move(order)),
      m_folderErrors(files.FolderCount()),
      m_sizes(sizes) {
    // The folder of each file; in listing order each folder's files are
    // one run.
    std::vector<std::size_t> folderOf(files.Count());
    for (std::size_t f = 0; f < files.FolderCount(); ++f) {
        for (std::size_t i = files.FirstFile(f); i < files.EndFile(f); ++i) folderOf[i] = f;
    }
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // first position, folder
    for (std::size_t position = 0; position < files.Count(); ++position) {
        const std::size_t folder = folderOf[FileAt(position)];
        if (runs.empty() || runs.back().second != folder) runs.emplace_back(position, folder);
    }
    m_itemCount = runs.size();
    m_items.reset(new Item[m_itemCount]);
    for (std::size_t i = 0; i < m_itemCount; ++i) {
        m_items[i].folder = runs[i].second;
        m_items[i].end = i + 1 < m_itemCount ? runs[i + 1].first : files.Count();
        m_items[i].next.store(runs[i].first, std::memory_order_relaxed);
    }

    const std::size_t threads = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(1, workers)), std::max<std::size_t>(1, files.Count()));
    m_failures.resize(threads);
    m_working.reset(new std::atomic<std::size_t>[threads]);
    for (std::size_t w = 0; w < threads; ++w) m_working[w].store(kIdle);
    m_running = threads;
    m_threads.reserve(threads);
    try {
        for (std::size_t w = 0; w < threads; ++w) m_threads.emplace_back(&CopyPool::Run, this, w);
    } catch (...) {
        // A thread the system would not start: those that did end before
        // the exception leaves, or their destructors would terminate.
        Abandon(std::current_exception());
        for (std::thread& thread : m_threads) thread.join();
        throw;
    }
}

CopyPool::~CopyPool() {
    for (std::thread& thread : m_threads) thread.join();
}

bool CopyPool::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [this] { return m_running == 0; });
}

std::vector<std::pair<std::size_t, Error>> CopyPool::Failures() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_failure) std::rethrow_exception(m_failure);
    }
    WorkerFailures all;
    for (WorkerFailures& failures : m_failures) {
        all.insert(all.end(), failures.begin(), failures.end());
    }
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

void CopyPool::Run(std::size_t worker) {
    try {
        Copy(worker);
    } catch (...) {
        // Rethrown on the caller's thread by Failures.
        Abandon(std::current_exception());
    }
    Finished();
}

// The other workers stop at their next file, and none waits for folders
// that will not be made.
void CopyPool::Abandon(std::exception_ptr failure) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_failure) m_failure = failure;
    m_abandoned = true;
    m_foldersReady = true;
    m_changed.notify_all();
}

void CopyPool::Copy(std::size_t worker) {
    if (worker == 0) {
        MakeFolders();
    } else {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_foldersReady; });
    }
    WorkerFailures& failures = m_failures[worker];
    {
        OpenFolders open(m_tree, m_files);
        // First a run of its own at a time...
        for (;;) {
            const std::size_t item = m_nextItem.fetch_add(1, std::memory_order_relaxed);
            if (item >= m_itemCount) break;
            Work(worker, m_items[item], failures, open);
        }
        // ... then the files left in the runs other workers are copying.
        for (std::size_t item = 0; item < m_itemCount; ++item) {
            if (m_items[item].next.load(std::memory_order_relaxed) < m_items[item].end) {
                Work(worker, m_items[item], failures, open);
            }
        }
    }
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

void CopyPool::Work(std::size_t worker, Item& item, WorkerFailures& failures, OpenFolders& open) {
    const Error folderError = m_folderErrors[item.folder];
    for (;;) {
        if (m_abandoned.load(std::memory_order_relaxed) || !m_gate.Pass()) break;
        const std::size_t position = item.next.fetch_add(1, std::memory_order_relaxed);
        if (position >= item.end) break;
        const std::size_t i = FileAt(position);
        m_working[worker].store(i, std::memory_order_relaxed);
        Error error = folderError;
        if (!error) {
            error = m_gate.CopyFile(open.Get(item.folder), m_files.Name(item.folder, i), i);
        }
        if (error) failures.emplace_back(i, error);
        if (m_sizes) m_bytes.fetch_add((*m_sizes)[i], std::memory_order_relaxed);
        m_working[worker].store(kIdle, std::memory_order_relaxed);
        m_done.fetch_add(1, std::memory_order_relaxed);
    }
}

std::size_t CopyPool::Current(std::size_t shown) const {
    std::size_t other = kIdle;
    for (std::size_t w = 0; w < m_threads.size(); ++w) {
        const std::size_t file = m_working[w].load(std::memory_order_relaxed);
        if (file == shown) return shown;
        if (other == kIdle) other = file;
    }
    return other == kIdle ? shown : other;
}

void CopyPool::Finished() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (--m_running == 0) m_changed.notify_all();
}
