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
        // 2 KiB sectors); only fewer say there are holes.
        m_sizes[i] = {facts.size, std::min(facts.size, facts.allocated)};
    }
}

std::uint64_t WholeBlocks(std::uint64_t bytes, std::uint64_t blockSize) {
    if (blockSize == 0) return bytes;
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

std::uint64_t SpaceRequired(const MediumSize& medium, const wxString& installFolder,
                            std::uint64_t blockSize) {
    const FileList& files = medium.Files();
    std::uint64_t required = WholeBlocks(1, blockSize) * (files.FolderCount() + kMenuBlocks);
    for (std::size_t i = 0; i < files.Count(); ++i) {
        required += WholeBlocks(medium.Data(i), blockSize);
    }
    // Looked at only when there is an earlier installation: most often
    // there is none, and a typed path costs one look.
    if (installFolder.empty() || !FolderExists(installFolder)) return required;
    const wxString folder = WithTrailingSeparator(installFolder);
    for (std::size_t i = 0; i < files.Count(); ++i) {
        const FileFacts earlier = LookAtFile(folder + files.Text(i));
        if (earlier.kind != FileFacts::Kind::Regular) continue;
        // Never more than the new file needs: the rest of a larger earlier
        // file is freed only once the new one is in place.
        required -= std::min(earlier.allocated, WholeBlocks(medium.Data(i), blockSize));
    }
    return required;
}

std::uint64_t InstalledSize(const MediumSize& medium) {
    return SpaceRequired(medium, wxString(), kCommonBlockSize);
}
