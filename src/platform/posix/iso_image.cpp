#include "system/iso_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "posix/descriptor.h"
#include "system/disc_layout.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Volume descriptors are always in 2048-byte sectors from sector 16; a
// directory record never crosses such a sector.
constexpr std::uint64_t kSector = 2048;
constexpr std::uint64_t kFirstDescriptor = 16;

// The image comes from outside: a damaged or hostile one must end the
// reading, never loop or exhaust memory. Far above any real disc.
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

// A regular file or a block device, read whole blocks at a time within its
// size.
class Image {
  public:
    explicit Image(const std::string& path) {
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
    }

    bool Read(std::uint64_t offset, std::uint64_t size, Bytes& out) const {
        if (m_fd.get() < 0 || offset > m_size || size > m_size - offset) return false;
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
    Descriptor m_fd;
    std::uint64_t m_size = 0;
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
};

// A folder to read: `size` 0 when only its first record tells it.
struct PendingFolder {
    std::uint64_t block;
    std::uint64_t size;
    std::string path;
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
std::string JolietName(const unsigned char* p, std::size_t size) {
    const wxString text(reinterpret_cast<const char*>(p), wxMBConvUTF16BE(),
                        size & ~std::size_t{1});
    std::string name(text.utf8_str());
    DropVersion(name);
    return name;
}

std::string PlainName(const unsigned char* p, std::size_t size) {
    std::string name(reinterpret_cast<const char*>(p), size);
    DropVersion(name);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

class TreeReader {
  public:
    TreeReader(const Image& image, std::uint64_t blockSize, Naming naming, std::size_t skip,
               std::unordered_map<std::string, std::uint64_t>& found)
        : m_image(image), m_blockSize(blockSize), m_naming(naming), m_skip(skip), m_found(found) {}

    bool Read(std::uint64_t rootBlock, std::uint64_t rootSize) {
        std::vector<PendingFolder> pending{{rootBlock, rootSize, std::string(), 0}};
        while (!pending.empty()) {
            PendingFolder folder = std::move(pending.back());
            pending.pop_back();
            if (!Folder(folder, pending)) return false;
        }
        return true;
    }

  private:
    bool Folder(const PendingFolder& folder, std::vector<PendingFolder>& pending) {
        // The same folder twice is a cycle: the tree would never end.
        if (!m_seen.insert(folder.block).second) return false;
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
        if (!m_image.Read(folder.block * m_blockSize, size, m_data)) return false;
        const Bytes data = std::move(m_data);
        std::size_t at = 0;
        while (at < data.size()) {
            const std::size_t length = data[at];
            if (length == 0) {
                // The rest of the sector is padding.
                at = (at / kSector + 1) * kSector;
                continue;
            }
            const std::size_t sectorEnd =
                std::min<std::size_t>((at / kSector + 1) * kSector, data.size());
            if (length < kRecordMinimum || at + length > sectorEnd) return false;
            if (++m_records > kMaxRecords) return false;
            if (!Record(&data[at], length, folder, pending)) return false;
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

        std::string name;
        RockEntries rock;
        if (m_naming == Naming::RockRidge) {
            const std::size_t systemUse = 33 + nameSize + (nameSize % 2 == 0 ? 1 : 0) + m_skip;
            if (systemUse < length && !ReadRock(record + systemUse, length - systemUse, rock)) {
                return false;
            }
            if (rock.relocated || rock.unnamed) return true;
        }
        if (rock.named) {
            name = std::move(rock.name);
        } else if (m_naming == Naming::Joliet) {
            name = JolietName(identifier, nameSize);
        } else {
            name = PlainName(identifier, nameSize);
        }
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || name == "." || name == "..") {
            return true;
        }

        const std::uint64_t block = std::uint64_t{Le32(record + 2)} + record[1];
        if ((flags & kFolderFlag) || rock.linked) {
            if (folder.depth + 1 > kMaxDepth) return false;
            pending.push_back({rock.linked ? rock.childBlock : block,
                               rock.linked ? 0 : std::uint64_t{Le32(record + 10)},
                               folder.path + name + '/', folder.depth + 1});
            return true;
        }
        // A file in several extents has a record for each, the first first.
        const std::uint64_t address = Le32(record + 10) == 0 ? kNoAddress : block * m_blockSize;
        m_found.emplace(folder.path + name, address);
        return true;
    }

    bool ReadRock(const unsigned char* area, std::size_t size, RockEntries& rock) {
        Bytes continuation;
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
            if (!m_image.Read(block * m_blockSize + offset, length, continuation)) return false;
            area = continuation.data();
            size = continuation.size();
        }
    }

    const Image& m_image;
    const std::uint64_t m_blockSize;
    const Naming m_naming;
    const std::size_t m_skip;
    std::unordered_map<std::string, std::uint64_t>& m_found;
    std::unordered_set<std::uint64_t> m_seen;
    std::size_t m_records = 0;
    std::uint64_t m_allFolderBytes = 0;
    Bytes m_data;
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
bool RockRidgeMark(const Image& image, std::uint64_t blockSize, const Root& root,
                   std::size_t& skip) {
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
                       const FileList& files, std::vector<std::uint64_t>& addresses) {
    const Image image(imagePath);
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
    std::unordered_map<std::string, std::uint64_t> found;
    TreeReader reader(image, blockSize, naming, skip, found);
    if (!reader.Read(root.block, root.size)) return false;

    std::vector<std::uint64_t> result(files.Count());
    std::string path;
    for (std::size_t i = 0; i < files.Count(); ++i) {
        path.assign(folder).append(files.Native(i));
        const auto at = found.find(path);
        if (at == found.end()) return false;
        result[i] = at->second;
    }
    addresses = std::move(result);
    return true;
}
