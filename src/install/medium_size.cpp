#include "install/medium_size.h"

#include <algorithm>

#include "platform/file_facts.h"
#include "platform/folders.h"
#include "platform/path_separator.h"

namespace {
// Two menu entries and the menu folders that hold them, for the user and
// for everybody; they may lie on this volume too.
constexpr std::uint64_t kMenuBlocks = 8;
constexpr std::uint64_t kCommonBlockSize = 4096;
}  // namespace

MediumSize::MediumSize(const wxString& source, const ListingReport& report,
                       const std::atomic<bool>* stop) {
    const wxString folder = WithTrailingSeparator(source);
    ListFiles(folder, m_files, report);
    m_sizes.assign(m_files.Count(), Sizes{0, 0});
    for (std::size_t i = 0; i < m_files.Count(); ++i) {
        if (stop && stop->load()) break;
        // A link to a file is installed as the file it names, as here.
        const FileFacts facts = LookAtFile(folder + m_files.Text(i));
        // The medium's own blocks may be larger than the data (a disc's
        // 2 KiB sectors); only fewer say there are holes. None at all is
        // what FUSE and some network shares report for files with data,
        // and the copy then writes the whole size.
        const std::uint64_t data =
            facts.allocated == 0 ? facts.size : std::min(facts.size, facts.allocated);
        m_sizes[i] = {facts.size, data};
    }
}

std::uint64_t WholeBlocks(std::uint64_t bytes, std::uint64_t blockSize) {
    if (blockSize == 0) return bytes;
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

std::uint64_t SpaceRequired(const MediumSize& medium, std::uint64_t blockSize) {
    const FileList& files = medium.Files();
    // Files of an earlier installation are kept until the new one commits,
    // so the files they would replace free nothing while it is copied.
    std::uint64_t required = WholeBlocks(1, blockSize) * (files.FolderCount() + kMenuBlocks);
    for (std::size_t i = 0; i < files.Count(); ++i) {
        required += WholeBlocks(medium.Data(i), blockSize);
    }
    return required;
}

std::uint64_t InstalledSize(const MediumSize& medium) {
    return SpaceRequired(medium, kCommonBlockSize);
}
