#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/file_list.h"
#include "platform/file_listing.h"

// The files the copy installs, as its own walk finds them, and what each
// holds in data: its size, or less for a sparse file, whose holes the copy
// keeps. Measured once; the space an installation needs is reckoned from it
// for any destination.
class MediumSize {
  public:
    // Walks `source` (telling `report` what the walk tells) and looks at
    // every file; stops looking early, leaving the rest counted as nothing,
    // once `stop` is set.
    explicit MediumSize(const wxString& source, const ListingReport& report = {},
                        const std::atomic<bool>* stop = nullptr);
    MediumSize(const MediumSize&) = delete;
    MediumSize& operator=(const MediumSize&) = delete;

    const FileList& Files() const { return m_files; }
    std::uint64_t Size(std::size_t file) const { return m_sizes[file].size; }
    std::uint64_t Data(std::size_t file) const { return m_sizes[file].data; }

  private:
    struct Sizes {
        std::uint64_t size;
        std::uint64_t data;
    };
    FileList m_files;
    std::vector<Sizes> m_sizes;
};

// `bytes` as a volume that allocates in blocks of `blockSize` stores them.
std::uint64_t WholeBlocks(std::uint64_t bytes, std::uint64_t blockSize);

// What installing the medium takes on a volume of blocks of `blockSize`:
// each file in whole blocks, a block for each folder, a few for the menu
// entries. An earlier installation's files stay until the commit, so they
// take nothing off.
std::uint64_t SpaceRequired(const MediumSize& medium, std::uint64_t blockSize);

// The same on a volume of 4 KiB blocks, with nothing to replace: what the
// medium's publisher is told.
std::uint64_t InstalledSize(const MediumSize& medium);
