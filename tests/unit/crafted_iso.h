#pragma once

// ISO 9660 images made in memory at test time, record by record: shapes a
// hostile disc can take within every limit on a single structure, which
// cost a reader that bounds only each structure far more than their size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace crafted_iso {

constexpr std::size_t kSector = 2048;
// The deepest folder a reader goes into, and a name as long as one may be.
constexpr int kDeepest = 64;
constexpr std::size_t kLongName = 1000;
// The longest continuation area, and the most links a chain may have.
constexpr std::size_t kLongestArea = 64 * 1024;
constexpr int kMostLinks = 32;

inline void PutBoth16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

inline void PutBoth32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
    for (int i = 3; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

// System use entries of Rock Ridge and its sharing protocol.
inline std::string SharingMark() { return std::string("SP\x07\x01\xBE\xEF\x00", 7); }

// A name of any length, in entries of at most 250 bytes, each but the last
// saying that the name goes on.
inline std::string NameEntries(const std::string& name) {
    std::string entries;
    for (std::size_t at = 0; at < name.size() || at == 0; at += 250) {
        const std::string part = name.substr(at, 250);
        const bool more = at + 250 < name.size();
        entries += "NM";
        entries += static_cast<char>(5 + part.size());
        entries += '\x01';
        entries += static_cast<char>(more ? 1 : 0);
        entries += part;
    }
    return entries;
}

inline std::string Continuation(std::uint32_t block, std::uint32_t offset, std::uint32_t length) {
    std::string entry("CE\x1C\x01", 4);
    PutBoth32(entry, block);
    PutBoth32(entry, offset);
    PutBoth32(entry, length);
    return entry;
}

// A directory record; the identifier is one byte, as Rock Ridge names it.
inline std::string Record(std::uint32_t extent, std::uint32_t size, bool folder,
                          const std::string& systemUse, char identifier = 'X') {
    std::string record;
    record += '\0';  // its length, below
    record += '\0';
    PutBoth32(record, extent);
    PutBoth32(record, size);
    record += std::string("\x7E\x01\x01\x00\x00\x00\x00", 7);
    record += static_cast<char>(folder ? 0x02 : 0x00);
    record += std::string(2, '\0');
    PutBoth16(record, 1);
    record += '\x01';
    record += identifier;
    record += systemUse;
    if (record.size() % 2) record += '\0';
    record[0] = static_cast<char>(record.size());
    return record;
}

// An image growing sector by sector: the volume's descriptors first, then
// whatever is placed, each where the image ended.
class Image {
  public:
    Image() : m_bytes(18 * kSector, '\0') {}

    std::uint32_t End() const {
        return static_cast<std::uint32_t>((m_bytes.size() + kSector - 1) / kSector);
    }

    // Bytes from a fresh sector on; the start's sector.
    std::uint32_t Place(const std::string& bytes) {
        m_bytes.resize(std::size_t{End()} * kSector, '\0');
        const std::uint32_t start = End();
        m_bytes += bytes;
        return start;
    }

    // A few bytes after the last placed when they fit in its sector, as
    // mastering tools pack continuation areas: the sector and the offset.
    std::pair<std::uint32_t, std::uint32_t> PlacePacked(const std::string& bytes) {
        const std::size_t used = m_bytes.size() % kSector;
        if (used == 0 || used + bytes.size() > kSector) return {Place(bytes), 0};
        const std::uint32_t sector = End() - 1;
        m_bytes += bytes;
        return {sector, static_cast<std::uint32_t>(used)};
    }

    // Records packed into sectors, none across a sector's end: the folder's
    // first sector, and its size.
    std::pair<std::uint32_t, std::uint32_t> PlaceFolder(const std::vector<std::string>& records) {
        std::string bytes;
        for (const std::string& record : records) {
            const std::size_t room = kSector - bytes.size() % kSector;
            if (record.size() > room) bytes.append(room, '\0');
            bytes += record;
        }
        const std::uint32_t start = Place(bytes);
        // Nothing packed after it may look like its records.
        m_bytes.resize(std::size_t{End()} * kSector, '\0');
        return {start, (End() - start) * static_cast<std::uint32_t>(kSector)};
    }

    // The whole image, its descriptors naming `root` as the root folder.
    std::string Finish(std::pair<std::uint32_t, std::uint32_t> root) {
        m_bytes.resize(std::size_t{End()} * kSector, '\0');
        std::string primary(kSector, '\0');
        primary.replace(0, 7,
                        std::string("\x01"
                                    "CD001\x01",
                                    7));
        std::string count;
        PutBoth32(count, End());
        primary.replace(80, 8, count);
        std::string blockSize;
        PutBoth16(blockSize, kSector);
        primary.replace(128, 4, blockSize);
        primary.replace(156, 34, Record(root.first, root.second, true, "", '\0'));
        m_bytes.replace(16 * kSector, kSector, primary);
        m_bytes.replace(17 * kSector, 7,
                        std::string("\xFF"
                                    "CD001\x01",
                                    7));
        return m_bytes;
    }

  private:
    std::string m_bytes;
};

// "." (with the Rock Ridge mark when it is the root's) and "..".
inline std::vector<std::string> Dots(bool root) {
    return {Record(0, 0, true, root ? SharingMark() : "", '\0'), Record(0, 0, true, "", '\1')};
}

// A record named `name` from a continuation area of its own.
inline std::string LongNamed(Image& image, std::uint32_t extent, std::uint32_t size, bool folder,
                             const std::string& name) {
    const std::string entries = NameEntries(name);
    const auto [sector, offset] = image.PlacePacked(entries);
    return Record(extent, size, folder,
                  Continuation(sector, offset, static_cast<std::uint32_t>(entries.size())));
}

// A name of kLongName bytes that `seed` sets apart.
inline std::string LongName(const std::string& seed) {
    return seed + std::string(kLongName - seed.size(), 'n');
}

// Folders of long names down to depth `levels`, the deepest holding
// `deepest`: the root folder's extent; `path` is the deepest's ("a/b/").
inline std::pair<std::uint32_t, std::uint32_t> LongChain(Image& image, int levels,
                                                         const std::vector<std::string>& deepest,
                                                         std::string& path) {
    std::vector<std::string> records = Dots(levels == 0);
    records.insert(records.end(), deepest.begin(), deepest.end());
    std::pair<std::uint32_t, std::uint32_t> folder = image.PlaceFolder(records);
    for (int level = levels; level >= 1; --level) {
        const std::string name = LongName("level" + std::to_string(level));
        path.insert(0, name + "/");
        records = Dots(level == 1);
        records.push_back(LongNamed(image, folder.first, folder.second, true, name));
        folder = image.PlaceFolder(records);
    }
    return folder;
}

// What a test gives the reader: the image, and some of the paths a mount of
// it shows (inside the image, '/' between levels).
struct Crafted {
    std::string bytes;
    std::vector<std::string> paths;
};

inline std::string Numbered(const char* prefix, std::size_t n) {
    std::string digits = std::to_string(n);
    return prefix + std::string(6 - digits.size(), '0') + digits;
}

// At depth 64 under names of a thousand bytes, `folders` folders whose
// extents overlap: the first holds `folders` sectors of file records, the
// next all but the first of them, and so on, so that each record is read
// once through every folder that begins before it.
inline Crafted SharedRecords(std::size_t folders) {
    Image image;
    const std::uint32_t data = image.Place("data");
    std::vector<std::string> files;
    const std::size_t perSector =
        kSector / Record(0, 0, false, NameEntries(Numbered("f", 0))).size();
    for (std::size_t i = 0; i < folders * perSector; ++i) {
        files.push_back(Record(data, 4, false, NameEntries(Numbered("f", i))));
    }
    const std::uint32_t run = image.PlaceFolder(files).first;
    std::vector<std::string> shared;
    for (std::size_t j = 0; j < folders; ++j) {
        shared.push_back(Record(run + static_cast<std::uint32_t>(j),
                                static_cast<std::uint32_t>((folders - j) * kSector), true,
                                NameEntries(Numbered("s", j))));
    }
    std::string path;
    const auto root = LongChain(image, kDeepest - 1, shared, path);
    Crafted crafted{image.Finish(root), {}};
    for (std::size_t j = 0; j < folders; ++j) {
        crafted.paths.push_back(path + Numbered("s", j) + "/" + Numbered("f", j * perSector));
    }
    return crafted;
}

// At depth 64 under names of a thousand bytes, `count` files named a
// thousand bytes each, from continuation areas of their own (`shared`
// false) or from one area all of them continue into.
inline Crafted LongNames(std::size_t count, bool shared) {
    Image image;
    const std::uint32_t data = image.Place("data");
    const std::string tail = NameEntries(std::string(kLongName - 7, 'x'));
    const auto [tailSector, tailOffset] = image.PlacePacked(tail);
    std::vector<std::string> files;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        if (shared) {
            // The record's own entry begins the name; the shared area ends it.
            std::string head = NameEntries(Numbered("g", i));
            head[4] = '\x01';
            names.push_back(Numbered("g", i) + std::string(kLongName - 7, 'x'));
            files.push_back(Record(data, 4, false,
                                   head + Continuation(tailSector, tailOffset,
                                                       static_cast<std::uint32_t>(tail.size()))));
        } else {
            names.push_back(LongName(Numbered("g", i)));
            files.push_back(LongNamed(image, data, 4, false, names.back()));
        }
    }
    std::string path;
    const auto root = LongChain(image, kDeepest, files, path);
    Crafted crafted{image.Finish(root), {}};
    for (std::size_t i : {std::size_t{0}, count / 2, count - 1}) {
        crafted.paths.push_back(path + names[i]);
    }
    return crafted;
}

// In the root folder, `count` files whose system use areas each go on
// through the same chain of kMostLinks continuation areas of 64 KiB.
inline Crafted ContinuationChains(std::size_t count) {
    Image image;
    const std::uint32_t data = image.Place("data");
    // Entries no reader knows fill each link; a continuation ends it.
    const std::size_t fill = (kLongestArea - 28) / 4;
    std::string filler;
    for (std::size_t i = 0; i < fill; ++i) filler += std::string("ZZ\x04\x01", 4);
    const std::uint32_t linkSectors = kLongestArea / kSector;
    const std::uint32_t first = image.End();
    for (int link = 0; link < kMostLinks; ++link) {
        const bool last = link + 1 == kMostLinks;
        image.Place(filler +
                    (last ? std::string(28, '\0')
                          : Continuation(first + (link + 1) * linkSectors, 0, kLongestArea)));
    }
    std::vector<std::string> files;
    for (std::size_t i = 0; i < count; ++i) {
        files.push_back(Record(
            data, 4, false, NameEntries(Numbered("c", i)) + Continuation(first, 0, kLongestArea)));
    }
    std::string path;
    const auto root = LongChain(image, 0, files, path);
    Crafted crafted{image.Finish(root), {}};
    for (std::size_t i : {std::size_t{0}, count / 2, count - 1}) {
        crafted.paths.push_back(Numbered("c", i));
    }
    return crafted;
}

}  // namespace crafted_iso
