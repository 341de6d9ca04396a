#include "platform/disc_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "system/disc_layout.h"

namespace {

// Each folder's own order as the system lists it, a subfolder's files
// where the subfolder stands among its parent's entries. Files and folders
// the second reading does not find (changed since the walk), or does not
// reach before a stop, follow the others in listing order.
class DirectoryOrder {
  public:
    DirectoryOrder(const wxString& root, const FileList& files, const std::atomic<bool>& stop)
        : m_root(root),
          m_files(files),
          m_stop(stop),
          m_children(files.FolderCount()),
          m_placed(files.Count(), false),
          m_walked(files.FolderCount(), false) {
        for (std::size_t f = 1; f < files.FolderCount(); ++f) {
            if (files.Parent(f) != FileList::kNoFolder) m_children[files.Parent(f)].push_back(f);
        }
    }

    std::vector<std::size_t> Order() {
        if (m_files.FolderCount() > 0) Folder(0);
        for (std::size_t i = 0; i < m_files.Count(); ++i) {
            if (!m_placed[i]) m_order.push_back(i);
        }
        return std::move(m_order);
    }

  private:
    void Folder(std::size_t folder) {
        m_walked[folder] = true;
        if (m_stop.load(std::memory_order_relaxed)) return;
        const NativeString& path = m_files.FolderPath(folder);
        std::vector<NativeString> names;
        ReadFolderOrder(m_root + FromNative(path), names);
        for (const NativeString& name : names) {
            if (Place(folder, name)) continue;
            const NativeString child = path + name;
            for (std::size_t sub : m_children[folder]) {
                const NativeString& subPath = m_files.FolderPath(sub);
                if (!m_walked[sub] && subPath.size() == child.size() + 1 &&
                    subPath.compare(0, child.size(), child) == 0) {
                    Folder(sub);
                    break;
                }
            }
        }
        // Subfolders the reading missed still come in their place, after.
        for (std::size_t sub : m_children[folder]) {
            if (!m_walked[sub]) Folder(sub);
        }
    }

    // The walk lists a folder's files sorted, so a name is found by halves.
    bool Place(std::size_t folder, const NativeString& name) {
        const std::size_t first = m_files.FirstFile(folder);
        const std::size_t end = m_files.EndFile(folder);
        std::size_t low = first, high = end;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (m_files.Name(folder, middle) < NativeStringView(name)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (low == end || m_files.Name(folder, low) != NativeStringView(name)) return false;
        if (!m_placed[low]) {
            m_placed[low] = true;
            m_order.push_back(low);
        }
        return true;
    }

    const wxString& m_root;
    const FileList& m_files;
    const std::atomic<bool>& m_stop;
    std::vector<std::vector<std::size_t>> m_children;
    std::vector<bool> m_placed;
    std::vector<bool> m_walked;
    std::vector<std::size_t> m_order;
};

}  // namespace

std::vector<std::size_t> DiscOrder(const wxString& root, const FileList& files,
                                   const std::atomic<bool>& stop) {
    std::vector<std::uint64_t> addresses;
    if (!PhysicalAddresses(root, files, addresses, stop)) {
        return DirectoryOrder(root, files, stop).Order();
    }
    // A file without an address (empty, or its data kept in its entry)
    // stays behind the file listed before it.
    std::uint64_t last = 0;
    for (std::uint64_t& address : addresses) {
        if (address == kNoAddress) {
            address = last;
        } else {
            last = address;
        }
    }
    std::vector<std::size_t> order(files.Count());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return addresses[a] < addresses[b]; });
    return order;
}
