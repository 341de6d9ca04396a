#include "install/disc_order_search.h"

#include <atomic>
#include <future>
#include <system_error>
#include <thread>

#include "platform/disc_order.h"

bool SearchDiscOrder(const wxString& source, const FileList& files, CopyObserver& observer,
                     std::vector<std::size_t>& order) {
    std::atomic<bool> stop{false};
    // A text of its own: a wxString caches conversions even when const.
    std::packaged_task<std::vector<std::size_t>()> search(
        [root = wxString(source), &files, &stop] { return DiscOrder(root, files, stop); });
    std::future<std::vector<std::size_t>> found = search.get_future();
    std::thread searcher;
    try {
        searcher = std::thread([&search] { search(); });
    } catch (const std::system_error&) {
        search();  // no thread to be had: here, the window waiting
    }
    // The search never outlives what it reads, whatever ends this call.
    struct Joined {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Joined() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } joined{stop, searcher};

    bool stopped = false;
    while (found.wait_for(CopyObserver::kProgressInterval) != std::future_status::ready) {
        observer.OnCopyProgress(0);
        if (stopped) continue;
        // Nothing to hold while the person is asked: the search writes nothing.
        observer.StopPending();
        if (observer.StopRequested()) {
            stopped = true;
            stop = true;
        }
    }
    order = found.get();  // what the search threw is thrown here
    return !stopped;
}
