#include <dirent.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "engine_fixtures.h"
#include "install/copy_gate.h"
#include "install/copy_pool.h"
#include "install/ostrel_copier.h"
#include "install/read_policy.h"
#include "platform/disc_order.h"
#include "platform/file_listing.h"
#include "platform/medium_device.h"

using namespace engine_test;

namespace {

using Order = ReadPolicy::Order;
using Readers = ReadPolicy::Readers;

// An ext4 file system on a loop device: a medium whose files have
// physical addresses and whose device says whether it seeks.
class Ext4Loop : public LoopMount {
  public:
    Ext4Loop(const fs::path& image, const fs::path& where)
        : LoopMount(image, where, {"ext4", "32M", "mkfs.ext4 -q", "mount -t ext4", false}) {}

    // Says whether the device seeks, as a disk's driver would.
    bool SetRotational(bool rotational) const {
        std::ofstream flag("/sys/block/" + fs::path(device()).filename().string() +
                           "/queue/rotational");
        flag << (rotational ? "1" : "0");
        flag.close();
        return static_cast<bool>(flag);
    }
};

// An ISO 9660 image mounted through the project's own FUSE reader of one
// (the kernel may lack the driver), which names the image as the mount's
// source as the kernel names a disc's device.
class FuseIso {
  public:
    FuseIso(const fs::path& image, const fs::path& where) : m_where(where) {
        if (getuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "mounting through FUSE needs root and /dev/fuse";
            return;
        }
        fs::create_directories(where);
        const fs::path reader =
            fs::path(OSTREL_TEST_DATA) / ".." / ".." / "bench" / "drive_model.py";
        RunShell("/usr/bin/python3 " + Quoted(reader) + " " + Quoted(image) + " " + Quoted(where) +
                 " --profile usb --scale 0.001 >" + Quoted(where.string() + ".log") + " 2>&1 &");
        // The reader mounts in the background; a minute is far more than
        // it needs, however loaded the machine.
        for (int i = 0; i < 1200 && !m_mounted; ++i) {
            m_mounted = fs::is_directory(where) && IsMountPoint(where);
            if (!m_mounted) usleep(50 * 1000);
        }
        if (!m_mounted) m_why = "the reader did not mount: " + ReadFile(where.string() + ".log");
    }
    ~FuseIso() {
        if (m_mounted) RunShell("umount " + Quoted(m_where));
    }
    FuseIso(const FuseIso&) = delete;
    FuseIso& operator=(const FuseIso&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

  private:
    static bool IsMountPoint(const fs::path& where) {
        return RunShell("findmnt -n -t fuse.iso9660 " + Quoted(where)).first == 0;
    }

    fs::path m_where;
    bool m_mounted = false;
    std::string m_why;
};

// A folder seen through the failing medium of the end-to-end tests, whose
// reads all wait while the test holds them, as a stalled drive's do.
class HeldFolder {
  public:
    HeldFolder(const fs::path& folder, const fs::path& where)
        : m_where(where), m_control(where.string() + ".json"), m_held(where.string() + ".held") {
        if (getuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "mounting through FUSE needs root and /dev/fuse";
            return;
        }
        fs::create_directories(where);
        Hold(false);
        const fs::path medium = fs::path(OSTREL_TEST_DATA) / ".." / "e2e" / "failing_medium.py";
        RunShell("/usr/bin/python3 " + Quoted(medium) + " " + Quoted(folder) + " " + Quoted(where) +
                 " " + Quoted(m_control) + " >" + Quoted(where.string() + ".log") + " 2>&1 &");
        // As for the disc: far more than the medium needs to mount.
        for (int i = 0; i < 1200 && !m_mounted; ++i) {
            m_mounted = RunShell("findmnt -n -M " + Quoted(where)).first == 0;
            if (!m_mounted) usleep(50 * 1000);
        }
        if (!m_mounted) m_why = "the medium did not mount: " + ReadFile(where.string() + ".log");
    }
    ~HeldFolder() {
        Hold(false);
        // Lazily: the disc's reader may not have closed the image yet.
        if (m_mounted) RunShell("umount -l " + Quoted(m_where));
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

    // Whole or not at all: the medium reads its rules afresh on every read.
    void Hold(bool held) {
        const std::lock_guard<std::mutex> guard(m_lock);
        const fs::path staged = m_control.string() + ".new";
        WriteFile(staged, std::string("{\"*hold\": ") + (held ? "true" : "false") +
                              ", \"*held\": \"" + m_held.string() + "\"}");
        fs::rename(staged, m_control);
        m_holding = held;
    }
    bool holding() const { return m_holding; }
    // The reads that waited, a line "PATH OFFSET SIZE" each.
    std::string Held() const { return ReadFile(m_held); }

  private:
    fs::path m_where;
    fs::path m_control;
    fs::path m_held;
    std::mutex m_lock;
    std::atomic<bool> m_holding{false};
    bool m_mounted = false;
    std::string m_why;
};

// Writes the files in the order given, each on the disk before the next:
// ext4 gives a fresh file system's files their blocks in that order.
void WriteInOrder(const fs::path& root, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        WriteFile(root / name, std::string(20000, name[0]));
        RunShell("sync " + Quoted(root / name));
    }
}

std::vector<std::string> Paths(const FileList& files, const std::vector<std::size_t>& order) {
    std::vector<std::string> paths;
    for (std::size_t i : order) paths.push_back(std::string(files.Text(i).utf8_str()));
    return paths;
}

// Each folder's entries as readdir gives them, a subfolder's files in the
// subfolder's place.
void ReaddirOrder(const fs::path& root, const std::string& prefix,
                  std::vector<std::string>& paths) {
    DIR* dir = opendir((root / prefix).c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (fs::is_directory(root / prefix / name)) {
            ReaddirOrder(root, prefix + name + "/", paths);
        } else {
            paths.push_back(prefix + name);
        }
    }
    closedir(dir);
}

// The file's first physical address, asked by the test itself.
std::uint64_t FirstAddress(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    alignas(fiemap) unsigned char query[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
    fiemap* map = reinterpret_cast<fiemap*>(query);
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_extent_count = 1;
    fiemap_extent extent{};
    if (ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents > 0) {
        std::memcpy(&extent, query + sizeof(fiemap), sizeof extent);
    }
    close(fd);
    return extent.fe_physical;
}

}  // namespace

TEST(DiscOrder, FollowsPhysicalAddressesWhereTheFileSystemGivesThem) {
    TempFolder tmp;
    const Ext4Loop disk(tmp / "ext4.img", tmp / "medium");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path medium = tmp / "medium";
    fs::create_directories(medium / "sub");
    // Listed as sub/c, sub/z, a, b, empty (subfolders first); written
    // otherwise.
    WriteInOrder(medium, {"sub/z", "b", "a", "sub/c"});
    WriteFile(medium / "empty", "");

    FileList files;
    ListFiles(WxFolder(medium), files);
    const std::vector<std::string> order =
        Paths(files, DiscOrder(WxFolder(medium), files, kNoStop));
    // The empty file has no blocks: it stays behind the file listed before it.
    EXPECT_EQ(order, (std::vector<std::string>{"sub/z", "b", "empty", "a", "sub/c"}));

    // The same medium on a spinning disk, and on one that does not seek.
    ASSERT_TRUE(disk.SetRotational(true));
    MediumDevice device = ProbeMediumDevice(WxFolder(medium / "sub"));
    EXPECT_TRUE(device.rotational);
    EXPECT_FALSE(device.optical);
    EXPECT_TRUE(ChooseReadPolicy(device) == (ReadPolicy{Order::Disc, Readers::Pool}));
    ASSERT_TRUE(disk.SetRotational(false));
    device = ProbeMediumDevice(WxFolder(medium));
    EXPECT_FALSE(device.rotational);
    EXPECT_FALSE(device.optical);
    EXPECT_TRUE(ChooseReadPolicy(device) == ReadPolicy{});
}

// Thousands of files are asked in parts at once: every file still gets
// its own address, and the order is theirs.
TEST(DiscOrder, ManyFilesAreOrderedByTheirOwnAddresses) {
    TempFolder tmp;
    const LoopMount disk(tmp / "many.img", tmp / "medium",
                         {"ext4", "64M", "mkfs.ext4 -q -N 12000", "mount -t ext4", false});
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path medium = tmp / "medium";
    std::vector<std::string> names;
    for (int folder = 0; folder < 3; ++folder) {
        fs::create_directories(medium / ("f" + std::to_string(folder)));
        for (int n = 0; n < 3000; ++n) {
            names.push_back("f" + std::to_string(folder) + "/" + std::to_string(n));
        }
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    for (const std::string& name : names) WriteFile(medium / name, name);
    RunShell("sync -f " + Quoted(medium));

    FileList files;
    ListFiles(WxFolder(medium), files);
    ASSERT_EQ(files.Count(), names.size());
    std::vector<std::size_t> expected(files.Count());
    std::vector<std::uint64_t> addresses(files.Count());
    for (std::size_t i = 0; i < files.Count(); ++i) {
        expected[i] = i;
        addresses[i] = FirstAddress(medium / std::string(files.Native(i)));
        ASSERT_NE(addresses[i], 0u) << std::string(files.Native(i));
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::size_t a, std::size_t b) { return addresses[a] < addresses[b]; });
    std::vector<std::size_t> listing(files.Count());
    for (std::size_t i = 0; i < listing.size(); ++i) listing[i] = i;
    ASSERT_NE(expected, listing);  // written otherwise than listed
    EXPECT_EQ(Paths(files, DiscOrder(WxFolder(medium), files, kNoStop)), Paths(files, expected));
}

TEST(DiscOrder, WithoutAddressesKeepsEachFolderOwnOrderWithSubfoldersInPlace) {
    // tmpfs gives no addresses and no device.
    TempFolder tmp;
    const SmallTmpfs memory(tmp / "medium", "4M");
    if (!memory.mounted()) GTEST_SKIP() << memory.why();
    const fs::path medium = tmp / "medium";
    for (const char* name : {"m", "b/x", "b/deep/y", "z", "a", ".hidden", "c/w"}) {
        WriteFile(medium / name, name);
    }
    FileList files;
    ListFiles(WxFolder(medium), files);

    std::vector<std::string> expected;
    ReaddirOrder(medium, "", expected);
    expected.erase(std::find(expected.begin(), expected.end(), ".hidden"));
    EXPECT_EQ(Paths(files, DiscOrder(WxFolder(medium), files, kNoStop)), expected);
    // The walk's order is not it: there subfolders come first.
    EXPECT_NE(Paths(files, DiscOrder(WxFolder(medium), files, kNoStop))[0], "b/deep/y");

    const MediumDevice device = ProbeMediumDevice(WxFolder(medium));
    EXPECT_FALSE(device.optical);
    EXPECT_FALSE(device.rotational);
    EXPECT_TRUE(ChooseReadPolicy(device) == ReadPolicy{});
}

TEST(CopyPool, CopiesInAGivenOrderEveryFileWholeWithFailuresInListingOrder) {
    TempFolder tmp;
    const fs::path src = tmp / "src";
    const fs::path dest = tmp / "dest";
    // Runs that hop between a folder and its subfolder and back.
    for (const char* name : {"a1", "a2", "sub/b1", "sub/b2", "a3", "sub/deep/c1", "a4"}) {
        WriteFile(src / name, std::string(3000, name[0]) + name);
    }
    fs::create_directories(dest);
    // A file of that name is a folder in the target: its copy fails.
    fs::create_directories(dest / "a2" / "in the way");
    FileList files;
    ListFiles(WxFolder(src), files);
    std::vector<std::size_t> order(files.Count());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
    for (int workers : {1, 2}) {
        TreeCopy tree(WxFolder(src), WxFolder(dest));
        CopyGate gate;
        CopyPool pool(files, tree, workers, gate, order);
        while (!pool.WaitFor(std::chrono::milliseconds(100))) {
        }
        EXPECT_EQ(pool.Done(), static_cast<int>(files.Count()));
        const auto failures = pool.Failures();
        std::vector<std::pair<NativeString, Error>> unnamed;
        EXPECT_FALSE(tree.Commit(unnamed));
        EXPECT_TRUE(unnamed.empty());
        ASSERT_EQ(failures.size(), 1u) << workers;
        EXPECT_EQ(files.Text(failures[0].first), "a2");
        for (const char* name : {"a1", "sub/b1", "sub/b2", "a3", "sub/deep/c1", "a4"}) {
            EXPECT_EQ(ReadFile(dest / name), std::string(3000, name[0]) + name) << name;
        }
    }
}

TEST(DiscOrder, AFileSystemThatAnswersWithoutAddressesGetsItsDirectoryOrder) {
    // exFAT through FUSE answers the block query with no block at all.
    TempFolder tmp;
    const FuseExfat exfat(tmp / "exfat.img", tmp / "medium");
    if (!exfat.mounted()) GTEST_SKIP() << exfat.why();
    const fs::path medium = tmp / "medium";
    for (const char* name : {"z", "sub/y", "a"}) WriteFile(medium / name, std::string(5000, 'x'));
    FileList files;
    ListFiles(WxFolder(medium), files);

    std::vector<std::string> expected;
    ReaddirOrder(medium, "", expected);
    EXPECT_EQ(Paths(files, DiscOrder(WxFolder(medium), files, kNoStop)), expected);
    EXPECT_NE(expected, (std::vector<std::string>{"sub/y", "a", "z"})) << "the listing's order";
}

TEST(DiscOrder, AnIsoMediumFollowsItsImageRecordsEvenInsideTheDisc) {
    TempFolder tmp;
    const fs::path tree = tmp / "tree";
    const std::vector<std::string> names = {"a", "b", "sub/c", "sub/z"};
    // The publisher's weights put the data in the reverse of the names'
    // order; the disc lists its folders in name order.
    std::ofstream weights(tmp / "weights");
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteFile(tree / names[i], std::string(5000, names[i].back()));
        weights << (tree / names[i]).string() << " " << i + 1 << "\n";
    }
    weights.close();
    const auto [made, output] =
        RunShell("genisoimage -R -J -quiet -sort " + Quoted(tmp / "weights") + " -o " +
                 Quoted(tmp / "disc.iso") + " " + Quoted(tree));
    ASSERT_EQ(made, 0) << output;
    const FuseIso disc(tmp / "disc.iso", tmp / "disc");
    if (!disc.mounted()) GTEST_SKIP() << disc.why();

    for (const auto& [folder, expected] :
         {std::pair<std::string, std::vector<std::string>>{"", {"sub/z", "sub/c", "b", "a"}},
          {"sub", {"z", "c"}}}) {
        const fs::path medium = tmp / "disc" / folder;
        FileList files;
        ListFiles(WxFolder(medium), files);
        EXPECT_EQ(Paths(files, DiscOrder(WxFolder(medium), files, kNoStop)), expected) << folder;
        EXPECT_TRUE(ProbeMediumDevice(WxFolder(medium)).optical);
    }
}

// Finding a disc's order reads its records, which a stalled or slow drive
// makes long: meanwhile the progress dialog is served and a stop is heard,
// and a stop then ends the installation with nothing written.
TEST(DiscOrder, TheProgressIsServedAndAStopHeardWhileTheOrderIsFound) {
    // Counts the calls while the reader's first read of the image (its
    // volume descriptor) waits; then stops, or lets the drive go on.
    class Observer : public RecordingObserver {
      public:
        Observer(HeldFolder& held, bool stop) : m_held(held), m_stop(stop) {}
        int served = 0;
        bool asked = false;

        void OnCopyProgress(int done) override {
            RecordingObserver::OnCopyProgress(done);
            if (m_held.holding() && m_held.Held().find("/disc.iso 32768 ") != std::string::npos) {
                ++served;
            }
        }
        bool StopRequested() override {
            if (m_held.holding() && served >= 3) {
                asked = true;
                m_stopped = m_stop;
                m_held.Hold(false);
            }
            return m_stopped;
        }

      private:
        HeldFolder& m_held;
        const bool m_stop;
        bool m_stopped = false;
    };

    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "let go on");
        TempFolder tmp;
        const std::vector<std::string> names = {"a", "b", "sub/c"};
        for (const std::string& name : names) {
            WriteFile(tmp / "tree" / name, std::string(5000, name.back()));
        }
        fs::create_directories(tmp / "store");
        const auto [made, output] =
            RunShell("genisoimage -R -J -quiet -o " + Quoted(tmp / "store" / "disc.iso") + " " +
                     Quoted(tmp / "tree"));
        ASSERT_EQ(made, 0) << output;
        // The image itself on the held medium: the disc shows its files, and
        // the reader of its records waits for the drive.
        HeldFolder held(tmp / "store", tmp / "held");
        if (!held.mounted()) GTEST_SKIP() << held.why();
        const FuseIso disc(tmp / "held" / "disc.iso", tmp / "disc");
        if (!disc.mounted()) GTEST_SKIP() << disc.why();
        fs::create_directories(tmp / "dest");
        held.Hold(true);

        // An engine that waited for the order on this thread would wait for
        // ever: a long while after, the drive is let go and the test fails
        // (within the test's time limit).
        std::mutex lock;
        std::condition_variable ended;
        bool done = false, rescued = false;
        std::thread rescue([&] {
            std::unique_lock<std::mutex> guard(lock);
            if (!ended.wait_for(guard, std::chrono::seconds(25), [&] { return done; })) {
                rescued = true;
                held.Hold(false);
            }
        });
        Observer observer(held, stop);
        CopyFailures failures;
        const InstallOutcome outcome = OstrelCopier::CopyFiles(
            WxFolder(tmp / "disc"), WxFolder(tmp / "dest" / "App"), observer, failures);
        {
            const std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        ended.notify_all();
        rescue.join();

        ASSERT_FALSE(rescued) << "the observer was not served while the order was found";
        EXPECT_GE(observer.served, 3);
        EXPECT_TRUE(observer.asked);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(observer.events, ProgressOf(static_cast<int>(names.size())));
        if (stop) {
            EXPECT_EQ(outcome, InstallOutcome::Cancelled);
            EXPECT_EQ(TreeOf(tmp / "dest"), std::set<std::string>());
        } else {
            EXPECT_EQ(outcome, InstallOutcome::Installed);
            for (const std::string& name : names) {
                EXPECT_EQ(ReadFile(tmp / "dest" / "App" / name), std::string(5000, name.back()))
                    << name;
            }
        }
    }
}
