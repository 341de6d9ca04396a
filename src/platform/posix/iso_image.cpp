#include "system/iso_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "posix/descriptor.h"
#include "posix/listed_tree.h"
#include "system/disc_layout.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Volume descriptors are always in 2048-byte sectors from sector 16; a
// directory record never crosses such a sector.
constexpr std::uint64_t kSector = 2048;
constexpr std::uint64_t kFirstDescriptor = 16;

// The image comes from outside: a damaged or hostile one must end the
// reading, never loop or exhaust memory. Far above any real disc.
//
// Each structure has its limit, and the reading as a whole one more:
// records can be reached again and again through other folders or
// continuation areas, each time within every limit. A sane image's folders
// and continuation areas are each read once and lie inside it, so the
// reading stops at twice the image's size, and at 1 GiB, far more than
// any real disc's records.
constexpr std::uint64_t kReadsPerImageByte = 2;
constexpr std::uint64_t kMaxReadBytes = std::uint64_t{1} << 30;
// A folder is read a piece at a time; a record never crosses a sector.
constexpr std::uint64_t kFolderPiece = 64 * 1024;
constexpr int kMaxDescriptors = 64;
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxRecords = std::size_t{1} << 22;
constexpr std::uint64_t kMaxFolderBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxAllFolderBytes = std::uint64_t{512} << 20;
constexpr int kMaxContinuations = 32;
constexpr std::uint64_t kMaxContinuationBytes = 64 * 1024;
constexpr std::size_t kMaxNameBytes = 1024;

// Directory record fields.
constexpr std::size_t kRecordMinimum = 34;
constexpr unsigned char kFolderFlag = 0x02;
constexpr unsigned char kAssociatedFlag = 0x04;

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A regular file or a block device, read within its size, and within the
// reading's budget until asked to stop.
class Image {
  public:
    Image(const std::string& path, const std::atomic<bool>& stop) : m_stop(stop) {
        // Only a file or a disk is opened: opening some devices acts, and
        // a pipe would hang (hence not blocking, should it be swapped in).
        struct stat named, opened;
        if (stat(path.c_str(), &named) != 0 ||
            !(S_ISREG(named.st_mode) || S_ISBLK(named.st_mode))) {
            return;
        }
        m_fd.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (m_fd.get() < 0 || fstat(m_fd.get(), &opened) != 0 || opened.st_mode != named.st_mode ||
            opened.st_rdev != named.st_rdev || opened.st_ino != named.st_ino) {
            m_fd.Reset();
            return;
        }
        const off_t end = lseek(m_fd.get(), 0, SEEK_END);
        m_size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        m_budget = std::min(m_size * kReadsPerImageByte, kMaxReadBytes);
    }

    bool Read(std::uint64_t offset, std::uint64_t size, Bytes& out) {
        if (m_fd.get() < 0 || offset > m_size || size > m_size - offset) return false;
        if (size > m_budget || m_stop.load(std::memory_order_relaxed)) return false;
        m_budget -= size;
        out.resize(size);
        std::uint64_t done = 0;
        while (done < size) {
            const ssize_t got = pread(m_fd.get(), out.data() + done, size - done,
                                      static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::uint64_t>(got);
        }
        return true;
    }

  private:
    const std::atomic<bool>& m_stop;
    Descriptor m_fd;
    std::uint64_t m_size = 0;
    std::uint64_t m_budget = 0;
};

enum class Naming { RockRidge, Joliet, Plain };

// What a record's Rock Ridge entries say.
struct RockEntries {
    std::string name;
    bool named = false;
    // "." or "..", or a name that cannot be one: not shown.
    bool unnamed = false;
    // A folder moved under another (deep trees); it shows at its child link.
    bool relocated = false;
    bool linked = false;
    std::uint64_t childBlock = 0;

    // Anew for the next record, keeping the name's room.
    void Clear() {
        name.clear();
        named = unnamed = relocated = linked = false;
        childBlock = 0;
    }
};

// A folder to read: `size` 0 when only its first record tells it; `folder`
// its number among the listed ones.
struct PendingFolder {
    std::uint64_t block;
    std::uint64_t size;
    std::size_t folder;
    int depth;
};

// A ";1" version and then a trailing dot go, as the system's driver drops
// them.
void DropVersion(std::string& name) {
    const std::size_t semicolon = name.rfind(';');
    if (semicolon != std::string::npos &&
        name.find_first_not_of("0123456789", semicolon + 1) == std::string::npos) {
        name.erase(semicolon);
    }
    if (name.size() > 1 && name.back() == '.') name.pop_back();
}

// Joliet names are UCS-2 (UTF-16 in practice), big-endian.
void JolietName(const unsigned char* p, std::size_t size, std::string& name) {
    const wxString text(reinterpret_cast<const char*>(p), wxMBConvUTF16BE(),
                        size & ~std::size_t{1});
    name.assign(text.utf8_str());
    DropVersion(name);
}

void PlainName(const unsigned char* p, std::size_t size, std::string& name) {
    name.assign(reinterpret_cast<const char*>(p), size);
    DropVersion(name);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

// Walks the folders the listing names, from the root, and gives each
// listed file the address of its first record's data. Folders the listing
// does not name are passed over unread, so that no name is kept but the
// listing's.
class TreeReader {
  public:
    TreeReader(Image& image, std::uint64_t blockSize, Naming naming, std::size_t skip,
               const ListedTree& listed, std::size_t files)
        : m_image(image),
          m_blockSize(blockSize),
          m_naming(naming),
          m_skip(skip),
          m_listed(listed),
          m_entered(listed.FolderCount(), false),
          m_addresses(files),
          m_found(files, false) {}

    bool Read(std::uint64_t rootBlock, std::uint64_t rootSize) {
        std::vector<PendingFolder> pending{{rootBlock, rootSize, ListedTree::kRoot, 0}};
        m_seen.insert(rootBlock);
        m_entered[ListedTree::kRoot] = true;
        while (!pending.empty()) {
            const PendingFolder folder = pending.back();
            pending.pop_back();
            if (!Folder(folder, pending)) return false;
        }
        return true;
    }

    // The address of listed file `i`: false when no record gave one.
    bool Address(std::size_t i, std::uint64_t& address) const {
        address = m_addresses[i];
        return m_found[i];
    }

  private:
    bool Folder(const PendingFolder& folder, std::vector<PendingFolder>& pending) {
        std::uint64_t size = folder.size;
        if (size == 0) {
            // A relocated folder's size is in its own "." record.
            if (!m_image.Read(folder.block * m_blockSize, kRecordMinimum, m_data)) return false;
            if (m_data[0] < kRecordMinimum) return false;
            size = Le32(&m_data[10]);
        }
        if (size > kMaxFolderBytes || (m_allFolderBytes += size) > kMaxAllFolderBytes) {
            return false;
        }
        for (std::uint64_t piece = 0; piece < size; piece += kFolderPiece) {
            if (!m_image.Read(folder.block * m_blockSize + piece,
                              std::min(kFolderPiece, size - piece), m_data)) {
                return false;
            }
            if (!Records(folder, pending)) return false;
        }
        return true;
    }

    // The records of the piece of a folder in m_data, which begins a sector.
    bool Records(const PendingFolder& folder, std::vector<PendingFolder>& pending) {
        std::size_t at = 0;
        while (at < m_data.size()) {
            const std::size_t length = m_data[at];
            if (length == 0) {
                // The rest of the sector is padding.
                at = (at / kSector + 1) * kSector;
                continue;
            }
            const std::size_t sectorEnd =
                std::min<std::size_t>((at / kSector + 1) * kSector, m_data.size());
            if (length < kRecordMinimum || at + length > sectorEnd) return false;
            if (++m_records > kMaxRecords) return false;
            if (!Record(&m_data[at], length, folder, pending)) return false;
            at += length;
        }
        return true;
    }

    bool Record(const unsigned char* record, std::size_t length, const PendingFolder& folder,
                std::vector<PendingFolder>& pending) {
        const std::size_t nameSize = record[32];
        if (33 + nameSize > length) return false;
        const unsigned char* identifier = record + 33;
        if (nameSize == 1 && identifier[0] <= 1) return true;  // "." and ".."
        const unsigned char flags = record[25];
        if (flags & kAssociatedFlag) return true;

        m_rock.Clear();
        if (m_naming == Naming::RockRidge) {
            const std::size_t systemUse = 33 + nameSize + (nameSize % 2 == 0 ? 1 : 0) + m_skip;
            if (systemUse < length && !ReadRock(record + systemUse, length - systemUse)) {
                return false;
            }
            if (m_rock.relocated || m_rock.unnamed) return true;
        }
        std::string& name = m_rock.name;
        if (!m_rock.named) {
            if (m_naming == Naming::Joliet) {
                JolietName(identifier, nameSize, name);
            } else {
                PlainName(identifier, nameSize, name);
            }
        }
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || name == "." || name == "..") {
            return true;
        }

        const std::uint64_t block = std::uint64_t{Le32(record + 2)} + record[1];
        const ListedTree::Entry* listed = m_listed.Find(folder.folder, name);
        if ((flags & kFolderFlag) || m_rock.linked) {
            if (folder.depth + 1 > kMaxDepth) return false;
            // A name given twice in a folder: the first record holds it.
            if (!listed || !listed->folder || m_entered[listed->index]) return true;
            m_entered[listed->index] = true;
            const std::uint64_t start = m_rock.linked ? m_rock.childBlock : block;
            // The same folder twice is a cycle: the tree would never end.
            if (!m_seen.insert(start).second) return false;
            pending.push_back({start, m_rock.linked ? 0 : std::uint64_t{Le32(record + 10)},
                               listed->index, folder.depth + 1});
            return true;
        }
        if (!listed || listed->folder || m_found[listed->index]) return true;
        // A file in several extents has a record for each, the first first.
        m_addresses[listed->index] = Le32(record + 10) == 0 ? kNoAddress : block * m_blockSize;
        m_found[listed->index] = true;
        return true;
    }

    bool ReadRock(const unsigned char* area, std::size_t size) {
        RockEntries& rock = m_rock;
        for (int hops = 0;; ++hops) {
            bool more = false;
            std::uint64_t block = 0, offset = 0, length = 0;
            for (std::size_t at = 0; at + 4 <= size;) {
                const std::string_view signature(reinterpret_cast<const char*>(area + at), 2);
                const std::size_t entry = area[at + 2];
                // Padding or a damaged entry ends the area.
                if (entry < 4 || at + entry > size) break;
                const unsigned char* body = area + at + 4;
                const std::size_t bodySize = entry - 4;
                if (signature == "NM" && bodySize >= 1) {
                    // Flags: 1 continues in the next NM, 2 and 4 are "." and "..".
                    if (body[0] & 0x06) rock.unnamed = true;
                    rock.name.append(reinterpret_cast<const char*>(body + 1), bodySize - 1);
                    if (rock.name.size() > kMaxNameBytes) return false;
                    rock.named = true;
                } else if (signature == "RE") {
                    rock.relocated = true;
                } else if (signature == "CL" && bodySize >= 8) {
                    rock.linked = true;
                    rock.childBlock = Le32(body);
                } else if (signature == "CE" && bodySize >= 24) {
                    more = true;
                    block = Le32(body);
                    offset = Le32(body + 8);
                    length = Le32(body + 16);
                } else if (signature == "ST") {
                    break;
                }
                at += entry;
            }
            if (!more) return true;
            if (hops == kMaxContinuations || length > kMaxContinuationBytes) return false;
            if (!m_image.Read(block * m_blockSize + offset, length, m_continuation)) return false;
            area = m_continuation.data();
            size = m_continuation.size();
        }
    }

    Image& m_image;
    const std::uint64_t m_blockSize;
    const Naming m_naming;
    const std::size_t m_skip;
    const ListedTree& m_listed;
    // The listed folders a record has led to, and their first blocks.
    std::vector<bool> m_entered;
    std::unordered_set<std::uint64_t> m_seen;
    std::vector<std::uint64_t> m_addresses;
    std::vector<bool> m_found;
    std::size_t m_records = 0;
    std::uint64_t m_allFolderBytes = 0;
    // Kept from record to record, so that their room is made once.
    Bytes m_data;
    Bytes m_continuation;
    RockEntries m_rock;
};

// A root directory record inside a volume descriptor.
struct Root {
    std::uint64_t block = 0;
    std::uint64_t size = 0;
    bool found = false;
};

Root RootOf(const Bytes& descriptor) {
    const unsigned char* record = &descriptor[156];
    return {std::uint64_t{Le32(record + 2)} + record[1], Le32(record + 10), true};
}

// Rock Ridge is there when the root's "." record starts with the sharing
// protocol's mark; it tells how many bytes to skip in every system use area.
bool RockRidgeMark(Image& image, std::uint64_t blockSize, const Root& root, std::size_t& skip) {
    Bytes first;
    if (!image.Read(root.block * blockSize, kRecordMinimum + 7, first)) return false;
    const std::size_t length = first[0];
    if (length < kRecordMinimum + 7 || first[32] != 1) return false;
    const unsigned char* mark = &first[kRecordMinimum];
    if (mark[0] != 'S' || mark[1] != 'P' || mark[2] < 7 || mark[4] != 0xBE || mark[5] != 0xEF) {
        return false;
    }
    skip = mark[6];
    return true;
}

}  // namespace

bool IsoImageAddresses(const std::string& imagePath, const std::string& folder,
                       const FileList& files, std::vector<std::uint64_t>& addresses,
                       const std::atomic<bool>& stop) {
    const ListedTree listed(folder, files);
    if (!listed.Usable()) return false;
    Image image(imagePath, stop);
    Root primary, joliet;
    std::uint64_t blockSize = 0;
    Bytes descriptor;
    for (int i = 0; i < kMaxDescriptors; ++i) {
        if (!image.Read((kFirstDescriptor + i) * kSector, kSector, descriptor)) break;
        if (std::string_view(reinterpret_cast<const char*>(&descriptor[1]), 5) != "CD001") break;
        const unsigned char type = descriptor[0];
        if (type == 255) break;
        if (type == 1 && !primary.found) {
            primary = RootOf(descriptor);
            blockSize = descriptor[128] | descriptor[129] << 8;
        } else if (type == 2 && descriptor[88] == 0x25 && descriptor[89] == 0x2F &&
                   (descriptor[90] == 0x40 || descriptor[90] == 0x43 || descriptor[90] == 0x45)) {
            joliet = RootOf(descriptor);
        }
    }
    if (!primary.found || (blockSize != 512 && blockSize != 1024 && blockSize != 2048)) {
        return false;
    }

    // The system's driver shows Rock Ridge names first, then Joliet's.
    std::size_t skip = 0;
    Naming naming = Naming::Plain;
    Root root = primary;
    if (RockRidgeMark(image, blockSize, primary, skip)) {
        naming = Naming::RockRidge;
    } else if (joliet.found) {
        naming = Naming::Joliet;
        root = joliet;
    }
    TreeReader reader(image, blockSize, naming, skip, listed, files.Count());
    if (!reader.Read(root.block, root.size)) return false;

    std::vector<std::uint64_t> result(files.Count());
    std::vector<bool> found(files.Count());
    for (std::size_t i = 0; i < files.Count(); ++i) found[i] = reader.Address(i, result[i]);
    for (const auto& [later, first] : listed.Repeated()) {
        found[later] = found[first];
        result[later] = result[first];
    }
    if (std::find(found.begin(), found.end(), false) != found.end()) return false;
    addresses = std::move(result);
    return true;
}
