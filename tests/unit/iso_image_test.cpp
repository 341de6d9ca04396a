#include "system/iso_image.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "crafted_iso.h"
#include "engine_fixtures.h"
#include "platform/file_listing.h"
#include "system/disc_layout.h"

using namespace engine_test;

namespace {

constexpr std::size_t kSector = 2048;

// Content no other file shares, so that where it lies in the image is
// found by searching for it.
std::string Content(std::size_t seed) {
    std::string content(5000, '\0');
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (char& c : content) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return content;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void SetLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Points the folder records among `records` (not "." and "..") elsewhere.
void SetSubfolderExtent(std::string& bytes, const std::vector<std::size_t>& records,
                        std::uint32_t block) {
    for (std::size_t at : records) {
        const bool folder = bytes[at + 25] & 2;
        const bool dots = bytes[at + 32] == 1 && static_cast<unsigned char>(bytes[at + 33]) <= 1;
        if (folder && !dots) SetLe32(bytes, at + 2, block);
    }
}

struct Maker {
    const char* what;
    const char* tool;  // "xorriso" or "genisoimage"
    const char* options;
};

// Makes an image of `tree` whose files' data lie in the reverse of their
// names' order, as a publisher's own weights would put them; the tools
// would otherwise follow the names (xorriso) or the folder's own order.
fs::path MakeImage(const Maker& maker, const fs::path& tree, const std::vector<std::string>& names,
                   const fs::path& image) {
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::string command;
    if (std::string(maker.tool) == "xorriso") {
        command = "xorriso -as mkisofs " + std::string(maker.options) + " -quiet";
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            command += " --sort-weight " + std::to_string(i + 1) + " " + Quoted("/" + sorted[i]);
        }
    } else {
        const fs::path weights = image.string() + ".weights";
        std::ofstream list(weights);
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            list << (tree / sorted[i]).string() << " " << i + 1 << "\n";
        }
        command = "genisoimage " + std::string(maker.options) + " -quiet -sort " + Quoted(weights);
    }
    const auto [status, output] = RunShell(command + " -o " + Quoted(image) + " " + Quoted(tree));
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return image;
}

void MakeTree(const fs::path& tree, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteFile(tree / names[i], names[i] == "empty" ? std::string() : Content(i));
    }
}

// A figure of this process's from /proc/self/status, in KiB.
long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// What reading an image cost: how it ended, the memory it added to the
// process at its peak, and its time.
struct Cost {
    std::string ended;
    long addedKiB = -1;
    double seconds = 0;
};

// Reads in a child process, whose peak is the reading's alone; its address
// space is capped far above any bound, so that a runaway ends there
// instead of taking the machine.
Cost ReadInChild(const fs::path& image, const FileList& files, std::uint64_t address) {
    const std::string report = InChild([&] {
        const rlimit cap{static_cast<rlim_t>(StatusKiB("VmSize") + (4l << 20)) * 1024,
                         RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &cap);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak is now
        const long before = StatusKiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        std::string ended;
        try {
            std::vector<std::uint64_t> addresses;
            if (!IsoImageAddresses(image.string(), "", files, addresses, kNoStop)) {
                ended = "gave up";
            } else if (addresses != std::vector<std::uint64_t>(files.Count(), address)) {
                ended = "completed with wrong addresses";
            } else {
                ended = "completed";
            }
        } catch (const std::bad_alloc&) {
            ended = "ran out of memory";
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::ostringstream out;
        out << ended << "\n" << StatusKiB("VmHWM") - before << "\n" << took.count();
        return out.str();
    });
    Cost cost;
    std::istringstream in(report);
    std::getline(in, cost.ended);
    in >> cost.addedKiB >> cost.seconds;
    if (!in) cost.ended = report;
    return cost;
}

}  // namespace

TEST(IsoImage, GivesEachFileTheOffsetOfItsDataUnderTheNamesTheSystemShows) {
    const std::string longName(200, 'n');  // its Rock Ridge name continues elsewhere
    const std::string deep = "d1/d2/d3/d4/d5/d6/d7/d8/d9/deep";  // relocated by genisoimage
    const std::vector<std::string> plain = {"b", "a", "sub/z", "sub/c", "x.txt", "empty"};
    std::vector<std::string> rich = plain;
    for (const std::string& name : {std::string("Mixed Case name.Data"), "sub/" + longName, deep}) {
        rich.push_back(name);
    }
    std::vector<std::string> joliet = plain;
    joliet.push_back("Mixed Case name.Data");
    joliet.push_back(
        "sub/Gr\xc3\xbc\xc3\x9f"
        "e \xe6\x97\xa5\xe6\x9c\xac.txt");  // beyond ASCII
    const struct {
        Maker maker;
        std::vector<std::string> names;
    } cases[] = {
        {{"Rock Ridge and Joliet by xorriso", "xorriso", "-R -J"}, rich},
        {{"Rock Ridge and Joliet by genisoimage", "genisoimage", "-R -J"}, rich},
        {{"Joliet alone", "genisoimage", "-J -input-charset utf-8"}, joliet},
        {{"plain ISO 9660 names", "genisoimage", ""}, plain},
    };
    for (const auto& [maker, names] : cases) {
        SCOPED_TRACE(maker.what);
        TempFolder tmp;
        MakeTree(tmp / "tree", names);
        const fs::path image = MakeImage(maker, tmp / "tree", names, tmp / "disc.iso");
        const std::string bytes = ReadBytes(image);

        // The whole disc, and a folder inside it as the medium.
        for (const std::string folder : {"", "sub/"}) {
            FileList files;
            ListFiles(WxFolder(tmp / "tree" / folder), files);
            std::vector<std::uint64_t> addresses;
            ASSERT_TRUE(IsoImageAddresses(image.string(), folder, files, addresses, kNoStop))
                << folder;
            ASSERT_EQ(addresses.size(), files.Count());
            bool ascending = true;
            for (std::size_t i = 0; i < files.Count(); ++i) {
                const std::string path = folder + std::string(files.Native(i));
                const std::string content = ReadFile(tmp / "tree" / path);
                const std::uint64_t wanted =
                    content.empty() ? kNoAddress : static_cast<std::uint64_t>(bytes.find(content));
                EXPECT_EQ(addresses[i], wanted) << path;
                if (i > 0 && addresses[i] != kNoAddress && addresses[i - 1] != kNoAddress &&
                    addresses[i] < addresses[i - 1]) {
                    ascending = false;
                }
            }
            if (folder.empty()) {
                EXPECT_FALSE(ascending) << "the data lie in the listing's order";
            }
        }
    }
}

TEST(IsoImage, ADamagedImageOrAMissingFileGivesNoAddresses) {
    TempFolder tmp;
    const std::vector<std::string> names = {"b", "a", "sub/z"};
    MakeTree(tmp / "tree", names);
    const fs::path image =
        MakeImage({"", "xorriso", "-R -J"}, tmp / "tree", names, tmp / "disc.iso");
    const std::string good = ReadBytes(image);
    const std::size_t rootRecord = 16 * kSector + 156;
    const std::size_t root = Le32(good, rootRecord + 2) * kSector;

    // The records of the root folder's first sector: where each starts.
    std::vector<std::size_t> records;
    for (std::size_t at = root; at < root + kSector && good[at] != 0;
         at += static_cast<unsigned char>(good[at])) {
        records.push_back(at);
    }
    ASSERT_GE(records.size(), 3u);

    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut inside the primary volume descriptor",
         [](std::string& b) { b.resize(16 * kSector + 100); }},
        {"a record that runs past its sector",
         [&](std::string& b) {
             // Plain records fill the sector behind the real ones, the last
             // one longer than the room left.
             std::size_t at = records.back() + static_cast<unsigned char>(b[records.back()]);
             for (; at < root + kSector; at += 254) {
                 std::fill(b.begin() + at, b.begin() + std::min(at + 254, root + kSector), '\0');
                 b[at] = static_cast<char>(254);
                 if (at + 33 < root + kSector) {
                     b[at + 32] = 1;
                     b[at + 33] = 'x';
                 }
             }
         }},
        {"a folder's extent past the end",
         [&](std::string& b) { SetSubfolderExtent(b, records, 0xFFFFFF); }},
        {"a folder that holds itself",
         [&](std::string& b) { SetSubfolderExtent(b, records, Le32(b, rootRecord + 2)); }},
        {"not an image at all", [](std::string& b) { b.assign(64 * 1024, '\0'); }},
    };
    FileList files;
    ListFiles(WxFolder(tmp / "tree"), files);
    for (const auto& [what, damage] : cases) {
        std::string bytes = good;
        damage(bytes);
        WriteBytes(tmp / "damaged.iso", bytes);
        std::vector<std::uint64_t> addresses = {7};
        EXPECT_FALSE(
            IsoImageAddresses((tmp / "damaged.iso").string(), "", files, addresses, kNoStop))
            << what;
        EXPECT_EQ(addresses, std::vector<std::uint64_t>{7}) << what;
    }

    // The undamaged image reads; a file it does not hold, or no image at
    // all, gives nothing.
    std::vector<std::uint64_t> addresses;
    EXPECT_TRUE(IsoImageAddresses(image.string(), "", files, addresses, kNoStop));
    // Told to stop, the reading gives up.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(IsoImageAddresses(image.string(), "", files, addresses, stop));
    WriteFile(tmp / "tree" / "added later", "x");
    FileList more;
    ListFiles(WxFolder(tmp / "tree"), more);
    EXPECT_FALSE(IsoImageAddresses(image.string(), "", more, addresses, kNoStop));
    EXPECT_FALSE(IsoImageAddresses((tmp / "none.iso").string(), "", files, addresses, kNoStop));
    EXPECT_FALSE(IsoImageAddresses((tmp / "tree").string(), "", files, addresses, kNoStop));
    // A mount may name anything as its source: a device that is no disk,
    // or a pipe, which would hang a reader that waits for it.
    ASSERT_EQ(mkfifo((tmp / "pipe").c_str(), 0600), 0);
    for (const fs::path& source : {fs::path("/dev/null"), tmp / "pipe"}) {
        EXPECT_FALSE(IsoImageAddresses(source.string(), "", files, addresses, kNoStop)) << source;
    }
}

// Discs made to cost far more than their size, each inside every limit on
// a single structure: each is read within a bound only a runaway breaks,
// or given up, which leaves the walk's own order.
TEST(IsoImage, ACraftedDiscCostsWhatItsSizeAllows) {
    using crafted_iso::Crafted;
    constexpr long kBoundKiB = 64 * 1024;
    const struct {
        const char* what;
        std::function<Crafted()> make;
        bool completes;  // within what a disc of its size may cost
    } cases[] = {
        {"records shared by 32 folders at depth 64", [] { return crafted_iso::SharedRecords(32); },
         false},
        {"12,000 names of 1000 bytes at depth 64, each from its own area",
         [] { return crafted_iso::LongNames(12000, false); }, true},
        {"12,000 names of 1000 bytes at depth 64, all ending in one area",
         [] { return crafted_iso::LongNames(12000, true); }, false},
        {"2,000 records each continued through 32 links of 64 KiB",
         [] { return crafted_iso::ContinuationChains(2000); }, false},
    };
    TempFolder tmp;
    for (const auto& [what, make, completes] : cases) {
        SCOPED_TRACE(what);
        const Crafted crafted = make();
        WriteBytes(tmp / "crafted.iso", crafted.bytes);
        FileList files;
        for (const std::string& path : crafted.paths) files.Add(path);
        // Every file's data lie in the sector after the descriptors.
        const Cost cost = ReadInChild(tmp / "crafted.iso", files, 18 * kSector);
        std::printf("%s (%zu KiB): %s, peak +%ld KiB, %.2f s\n", what, crafted.bytes.size() / 1024,
                    cost.ended.c_str(), cost.addedKiB, cost.seconds);
        if (completes) {
            EXPECT_EQ(cost.ended, "completed");
        } else {
            EXPECT_TRUE(cost.ended == "completed" || cost.ended == "gave up") << cost.ended;
        }
        // Under AddressSanitizer too: the reading allocates next to nothing
        // that it frees, so the memory set aside from freed blocks stays small.
        EXPECT_GE(cost.addedKiB, 0);
        EXPECT_LE(cost.addedKiB, kBoundKiB);
    }
}
