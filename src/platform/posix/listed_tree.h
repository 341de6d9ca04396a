#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_list.h"

// The listed files' paths as a tree of names, looked up one level at a
// time: a reader of a disc's records asks for each record's name in its
// folder and builds no path of its own, so that what it keeps follows the
// listing, whatever names and depths the disc holds. The names are views
// into the listing and the prefix, which must outlive the tree.
class ListedTree {
  public:
    static constexpr std::size_t kRoot = 0;

    struct Entry {
        bool folder;
        std::size_t index;  // a folder's number, or the file's in the listing
    };

    // Every file of `files` as `prefix` (empty, or ending with '/') and its
    // path. False from Usable when a path has an empty part or names a file
    // as a folder: no tree holds it.
    ListedTree(std::string_view prefix, const FileList& files);

    bool Usable() const { return m_usable; }
    std::size_t FolderCount() const { return m_folders; }
    // The entry named `name` in folder `folder`, or null.
    const Entry* Find(std::size_t folder, std::string_view name) const;
    // Files listed twice: (the later, the first), to be given the same.
    const std::vector<std::pair<std::size_t, std::size_t>>& Repeated() const { return m_repeated; }

  private:
    struct Key {
        std::size_t folder;
        std::string_view name;
        bool operator==(const Key& other) const {
            return folder == other.folder && name == other.name;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::string_view>()(key.name) ^ (key.folder * 0x9E3779B97F4A7C15ull);
        }
    };

    // The folder named `name` in `folder`, made when new; false when a file
    // has that name.
    bool Folder(std::size_t& folder, std::string_view name);

    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::vector<std::pair<std::size_t, std::size_t>> m_repeated;
    std::size_t m_folders = 1;
    bool m_usable = true;
};
