/*
 * Builds a tree of names in one hash map keyed by folder number and name. The constructor walks
 * the prefix down from the root to find the folder where each listed path starts, then adds the
 * path's folders through Folder and its last part as a file. The first part that does not fit
 * clears m_usable, which ends both loops.
 */
#include "posix/listed_tree.h"

ListedTree::ListedTree(std::string_view prefix, const FileList& files) {
    std::size_t top = kRoot;
    for (std::size_t at = 0; m_usable && at < prefix.size();) {
        const std::size_t end = prefix.find('/', at);
        m_usable = end != std::string_view::npos && Folder(top, prefix.substr(at, end - at));
        at = end + 1;
    }
    m_entries.reserve(files.Count());
    // With prefix "a/" and the single path "b/c", "a" becomes folder 1, "b" folder 2, and "c" is a
    // file under the key {2, "c"}.
    for (std::size_t i = 0; m_usable && i < files.Count(); ++i) {
        const std::string_view path = files.Native(i);
        std::size_t folder = top;
        std::size_t at = 0;
        for (std::size_t end; m_usable && (end = path.find('/', at)) != std::string_view::npos;
             at = end + 1) {
            m_usable = Folder(folder, path.substr(at, end - at));
        }
        // An empty path, or one that ends with '/', leaves no name for the file.
        if (!m_usable || at == path.size()) {
            m_usable = false;
            break;
        }
        const auto [entry, added] =
            m_entries.try_emplace({folder, path.substr(at)}, Entry{false, i});
        if (!added) {
            if (entry->second.folder) m_usable = false;
            m_repeated.emplace_back(i, entry->second.index);
        }
    }
}

bool ListedTree::Folder(std::size_t& folder, std::string_view name) {
    if (name.empty()) return false;
    // The number is used up only when the name is new; the root already holds 0, so the first
    // folder made gets 1.
    const auto [entry, added] = m_entries.try_emplace({folder, name}, Entry{true, m_folders});
    if (added) ++m_folders;
    if (!entry->second.folder) return false;
    folder = entry->second.index;
    return true;
}

const ListedTree::Entry* ListedTree::Find(std::size_t folder, std::string_view name) const {
    const auto at = m_entries.find({folder, name});
    return at == m_entries.end() ? nullptr : &at->second;
}
