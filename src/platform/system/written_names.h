#pragma once

// The rule for a name written twice, on every system: within one tree copy,
// a target that a file of this copy already wrote is a failure, never a
// replacement. Two names reach one file where a folder folds case ("A.txt"
// and "a.txt") or where one folder is reached by two paths (through a
// link); only such folders keep a record. Names, not file identities: a
// file system such as FAT numbers its files afresh whenever they leave the
// cache, so an identity taken when a file was written need not hold later.

#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/native_string.h"

// A folder as the system knows it, whatever path reaches it.
struct FolderIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator<(const FolderIdentity& other) const {
        return std::pair(volume, index) < std::pair(other.volume, other.index);
    }
};

class WrittenNames {
  public:
    // Where the names of one target folder are recorded.
    struct Folder {
        NativeString key;
        bool folds = false;
    };

    // Called while the target folders are made, before any file is copied,
    // from one thread: the folder at `relative` is `identity`, and whether
    // it folds case.
    void AddFolder(const NativeString& relative, FolderIdentity identity, bool foldsCase);

    // The record of the folder at `relative`, or null when two names there
    // cannot reach one file.
    const Folder* Find(const NativeString& relative) const;

    // Recorded before the file has its name, so that a worker that meets
    // the name at once knows of it.
    void Written(const Folder& folder, NativeStringView name);

    // Held while a name is checked and then replaced.
    std::mutex& Lock() { return m_lock; }

    // With Lock() held: whether another file of this copy was written to
    // what `name` reaches.
    bool WroteAs(const Folder& folder, NativeStringView name) const;
    // With Lock() held: records `name` and tells whether it is the first
    // file of this copy to reach what `name` reaches.
    bool Claim(const Folder& folder, NativeStringView name);

  private:
    NativeString Key(const Folder& folder, NativeStringView name) const;

    // Filled while the folders are made; only read afterwards.
    std::map<FolderIdentity, NativeString> m_folderKeys;
    std::unordered_map<NativeString, Folder> m_folders;

    std::mutex m_lock;
    std::unordered_map<NativeString, std::unordered_map<NativeString, int>> m_written;
};
