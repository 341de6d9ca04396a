#pragma once

// What a walk found: the files to copy as paths relative to the walked
// folder, in the system's own form, grouped by the folder that holds them.
// Plain data filled by the platform's walk; an implementation of the walk
// must add every folder before its subfolders and give each folder's files
// one contiguous range (a folder's subfolders are walked before its own
// files are added, so the file order is the walk's order).

#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/native_string.h"

// A growing array of plain values kept by realloc, which moves large
// blocks by remapping their pages instead of copying them into fresh
// memory: page faults, not copies, bound a walk of many files.
template <typename T>
class PackedArray {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    PackedArray() = default;
    PackedArray(const PackedArray&) = delete;
    PackedArray& operator=(const PackedArray&) = delete;
    ~PackedArray() { std::free(m_data); }

    std::size_t size() const { return m_size; }
    const T* data() const { return m_data; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    void append(const T* values, std::size_t count) {
        if (m_size + count > m_capacity) Grow(m_size + count);
        std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }
    void push_back(const T& value) { append(&value, 1); }

  private:
    void Grow(std::size_t needed) {
        std::size_t capacity = std::max<std::size_t>(m_capacity * 2, 4096 / sizeof(T));
        while (capacity < needed) capacity *= 2;
        T* grown = static_cast<T*>(std::realloc(m_data, capacity * sizeof(T)));
        if (!grown) throw std::bad_alloc();
        m_data = grown;
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Paths are packed into one buffer: a medium of 100,000 files costs a few
// megabytes, not one string object per file.
class FileList {
  public:
    static constexpr std::size_t kNoFolder = static_cast<std::size_t>(-1);

    // The files, in listing order.
    std::size_t Count() const { return m_ends.size(); }
    NativeStringView Native(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return NativeStringView(m_text.data() + begin, m_ends[i] - begin);
    }
    // The relative path as text, for messages.
    wxString Text(std::size_t i) const { return FromNative(Native(i)); }

    // The folders, each before its subfolders; folder 0 is the walked folder
    // itself (empty path), once a walk has run.
    std::size_t FolderCount() const { return m_folders.size(); }
    // Empty for the walked folder, otherwise ends with a separator.
    const NativeString& FolderPath(std::size_t folder) const { return m_folders[folder].path; }
    std::size_t Parent(std::size_t folder) const { return m_folders[folder].parent; }
    // The folder's own files are [FirstFile, EndFile).
    std::size_t FirstFile(std::size_t folder) const { return m_folders[folder].first; }
    std::size_t EndFile(std::size_t folder) const { return m_folders[folder].end; }
    // The name of file `i` inside `folder`, which holds it.
    NativeStringView Name(std::size_t folder, std::size_t i) const {
        return Native(i).substr(m_folders[folder].path.size());
    }

    // For walks: a folder starts, its files follow (after its subfolders),
    // and it ends.
    std::size_t BeginFolder(NativeString path, std::size_t parent) {
        m_folders.push_back({std::move(path), parent, 0, 0});
        return m_folders.size() - 1;
    }
    void BeginFiles(std::size_t folder) { m_folders[folder].first = Count(); }
    void Add(NativeStringView native) {
        m_text.append(native.data(), native.size());
        m_ends.push_back(m_text.size());
    }
    void EndFiles(std::size_t folder) { m_folders[folder].end = Count(); }

  private:
    struct Folder {
        NativeString path;
        std::size_t parent;
        std::size_t first;
        std::size_t end;
    };
    PackedArray<NativeChar> m_text;
    PackedArray<std::size_t> m_ends;
    std::vector<Folder> m_folders;
};
