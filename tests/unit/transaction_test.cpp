// One installation is one transaction: stopped, out of space or killed, it
// leaves the destination as it was (or, killed after its commit point, as
// the new version), never a mixture.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>

#include "engine_fixtures.h"
#include "install/ostrel_copier.h"
#include "platform/file_copy.h"

using namespace engine_test;

namespace {

using Files = std::map<std::string, std::string>;  // relative path -> content

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 7;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

void Write(const fs::path& root, const Files& files) {
    for (const auto& [path, content] : files) WriteFile(root / path, content);
}

// What a person could tell apart: every entry's kind, mode, modification
// time and content.
struct Entry {
    std::string content;
    mode_t mode = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Entry& o) const {
        return content == o.content && mode == o.mode && seconds == o.seconds &&
               nanoseconds == o.nanoseconds;
    }
};
using Snapshot = std::map<std::string, Entry>;

Snapshot Take(const fs::path& root) {
    Snapshot snapshot;
    for (const std::string& relative : TreeOf(root)) {
        struct stat st;
        const fs::path path = root / fs::u8path(relative);
        if (lstat(path.c_str(), &st) != 0) continue;
        Entry entry{S_ISREG(st.st_mode) ? ReadFile(path) : std::string(), st.st_mode,
                    st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        snapshot[relative] = entry;
    }
    // The root's own times count too: a rollback gives them back.
    struct stat st;
    if (lstat(root.c_str(), &st) == 0) {
        snapshot["."] = {std::string(), st.st_mode, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    }
    return snapshot;
}

// Names and contents only, for states that times cannot be asked of.
Files Contents(const fs::path& root) {
    Files files;
    for (const std::string& relative : TreeOf(root)) {
        if (relative.back() != '/') files[relative] = ReadFile(root / fs::u8path(relative));
    }
    return files;
}

std::set<std::string> Leftovers(const fs::path& root) {
    std::set<std::string> found;
    for (const std::string& entry : TreeOf(root)) {
        std::string name = entry;
        if (!name.empty() && name.back() == '/') name.pop_back();
        if (fs::path(name).filename().string().rfind(".ostrel-", 0) == 0) found.insert(entry);
    }
    return found;
}

// Our hidden entries while a copy runs: entries vanish under the walk,
// which must not throw.
std::size_t CountOurs(const fs::path& root) {
    std::size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().rfind(".ostrel-", 0) == 0) ++count;
    }
    return count;
}

// Asks to stop from its first chance on.
class StoppingObserver : public RecordingObserver {
  public:
    bool StopRequested() override { return true; }
};

// An earlier version in `dest`: some files the new one replaces, one it
// does not have, and a folder of its own; with odd modes and old times.
Files EarlierVersion(const fs::path& dest) {
    const Files earlier = {{"bin/program", "earlier program"},
                           {"data/a", "earlier a"},
                           {"data/kept only", "not on the new medium"},
                           {"notes/readme", "earlier readme"}};
    Write(dest, earlier);
    chmod((dest / "bin/program").c_str(), 0751);
    chmod((dest / "data/a").c_str(), 0640);
    const struct timespec old[2] = {{1000000000, 5}, {1000000000, 5}};
    for (const char* path : {"bin/program", "data/a", "bin", "data", "notes", ""}) {
        utimensat(AT_FDCWD, (dest / path).c_str(), old, AT_SYMLINK_NOFOLLOW);
    }
    return earlier;
}

}  // namespace

// A stop and a full disk both put back what was there: the earlier version
// with its modes and times, or nothing where nothing was.
TEST(Transaction, AStoppedOrFullInstallationLeavesTheDestinationAsItWas) {
    struct Case {
        const char* name;
        bool earlier;
        bool full;
        InstallOutcome outcome;
        const char* destination = "App";  // below the small disk
    };
    const Case cases[] = {
        {"stopped over an earlier version", true, false, InstallOutcome::Cancelled},
        {"stopped, nothing there before", false, false, InstallOutcome::Cancelled},
        {"disk full over an earlier version", true, true, InstallOutcome::NoSpace},
        {"disk full, nothing there before", false, true, InstallOutcome::NoSpace},
        // The levels the copy made above the install folder go too.
        {"stopped, levels above missing", false, false, InstallOutcome::Cancelled,
         "new/deeper/App"},
        {"disk full, levels above missing", false, true, InstallOutcome::NoSpace, "new/deeper/App"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        SmallTmpfs disk(tmp / "disk", "2m");
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        const fs::path src = tmp / "src", dest = tmp / "disk" / c.destination;
        Files medium = {{"bin/program", "new program"},
                        {"data/a", "new a"},
                        {"data/new/deep/b", "new b"},
                        {"fresh/c", "new c"},
                        {"top", "new top"}};
        if (c.full) medium["data/z large"] = Pattern(3 << 20, 1);
        Write(src, medium);
        if (c.earlier) EarlierVersion(dest);
        const Snapshot before = Take(tmp / "disk");

        StoppingObserver stopping;
        RecordingObserver plain;
        CopyFailures failures;
        CopyObserver& observer = c.full ? static_cast<CopyObserver&>(plain) : stopping;
        const InstallOutcome outcome =
            OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures);

        EXPECT_EQ(outcome, c.outcome);
        EXPECT_TRUE(Take(tmp / "disk") == before);
        EXPECT_TRUE(Leftovers(tmp / "disk").empty());
    }
}

// While the person is asked whether to stop, the copy waits: at most the
// files under way when the question opened are finished during it. On No
// it goes on to the end.
TEST(Transaction, TheCopyWaitsWhileThePersonIsAskedToStop) {
    TempFolder tmp;
    const fs::path src = tmp / "src", dest = tmp / "out/App";
    for (int n = 0; n < 4000; ++n) {
        WriteFile(src / ("d" + std::to_string(n % 8)) / std::to_string(n), "x");
    }
    fs::create_directories(tmp / "out");
    const auto filesWritten = [&] {
        std::size_t count = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator it(tmp / "out", error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error)) ++count;
        }
        return count;
    };
    class Asking : public RecordingObserver {
      public:
        explicit Asking(std::function<void()> question) : m_question(std::move(question)) {}
        // Cancel pressed at the first look while files are copied.
        bool StopPending() override {
            whileCopying = true;
            return asked == 0;
        }
        bool StopRequested() override {
            if (asked == 0) {
                ++asked;
                m_question();
            }
            return false;
        }
        int asked = 0;
        bool whileCopying = false;

      private:
        std::function<void()> m_question;
    };
    std::size_t atQuestion = 0, afterQuestion = 0;
    Asking observer([&] {
        atQuestion = filesWritten();
        // Long enough for a copy that ran on to write many more files.
        for (int look = 0; look < 50; ++look) afterQuestion = filesWritten();
    });
    CopyFailures failures;
    const int workers = 2;
    EXPECT_EQ(OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures, workers),
              InstallOutcome::Installed);
    ASSERT_TRUE(observer.whileCopying) << "the copy ended before the first look";
    ASSERT_EQ(observer.asked, 1);
    EXPECT_LE(afterQuestion, atQuestion + workers);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(filesWritten(), 4000u);
}

// Killed at several points of a large installation over an earlier one:
// the earlier version whole or the new one whole, never a mixture, once the
// next installation into the same place has begun (it completes a commit
// that was under way and sweeps the temporaries, and nothing else).
TEST(Transaction, AKilledInstallationLeavesTheEarlierOrTheNewVersionWhole) {
    TempFolder tmp;
    const fs::path src = tmp / "src", dest = tmp / "dest";
    Files earlier, medium;
    for (unsigned n = 0; n < 32; ++n) {
        const std::string name = "d" + std::to_string(n % 4) + "/file" + std::to_string(n);
        earlier[name] = "earlier " + name;
        medium[name] = Pattern(1 << 20, n);
    }
    for (unsigned n = 0; n < 8; ++n)
        medium["new" + std::to_string(n % 2) + "/f" + std::to_string(n)] =
            Pattern(1 << 20, 100 + n);
    Write(src, medium);

    // Points reached by watching the destination: at once, at the first
    // file kept aside, at half of them, and at the commit's record.
    enum class Point { AtOnce, FirstStaged, HalfStaged, Journal };
    int olds = 0, news = 0;
    for (const Point point :
         {Point::AtOnce, Point::FirstStaged, Point::HalfStaged, Point::Journal}) {
        fs::remove_all(dest);
        Write(dest, earlier);
        fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            RecordingObserver observer;
            CopyFailures failures;
            OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures);
            _exit(0);
        }
        const std::size_t half = medium.size() / 2;
        for (int wait = 0; wait < 200000; ++wait) {
            if (point == Point::AtOnce) break;
            if (point == Point::Journal && fs::exists(dest / ".ostrel-commit")) break;
            const std::size_t staged = CountOurs(dest);
            if (point == Point::FirstStaged && staged >= 1) break;
            if (point == Point::HalfStaged && staged >= half) break;
            if (waitpid(child, nullptr, WNOHANG) == child) break;
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        // The final names hold whole files of one version or the other.
        for (const auto& [path, content] : Contents(dest)) {
            if (path.find(".ostrel-") != std::string::npos) continue;  // ours, hidden
            const bool known = (earlier.count(path) && earlier.at(path) == content) ||
                               (medium.count(path) && medium.at(path) == content);
            ASSERT_TRUE(known) << path << " is not a whole file of either version";
        }
        // The next installation's first step, then nothing more.
        {
            TreeCopy next(WxFolder(src), WxFolder(dest));
            ASSERT_FALSE(next.MakeFolder(NativeStringView()));
            next.Rollback();
        }
        // Temporaries below the root are swept as the next copy reaches
        // their folders; the versions' files are what counts here.
        Files now = Contents(dest);
        for (auto it = now.begin(); it != now.end();) {
            const bool ours = it->first.rfind(".ostrel-", 0) == 0 ||
                              it->first.find("/.ostrel-") != std::string::npos;
            it = ours ? now.erase(it) : std::next(it);
        }
        if (now == earlier) {
            ++olds;
        } else {
            ASSERT_TRUE(now == medium) << "neither version whole after a kill";
            ++news;
        }
    }
    EXPECT_GT(olds, 0);
    RecordProperty("earlier_whole", olds);
    RecordProperty("new_whole", news);

    // The next installation completes the tree and leaves no temporary,
    // beside names that only look like ours.
    const std::set<std::string> strangers = {"d1/.ostrel-0123456789ABCDEF.tmp",
                                             "d1/.ostrel-notours.tmp",
                                             "d1/ostrel-0123456789abcdef.tmp"};
    WriteFile(dest / "d0/.ostrel-0123456789abcdef.tmp", "left by a killed copy");
    WriteFile(dest / ".ostrel-fedcba9876543210.tmp/inner", "left by a killed copy");
    for (const std::string& name : strangers) WriteFile(dest / name, "someone else's");
    RecordingObserver observer;
    CopyFailures failures;
    EXPECT_EQ(OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures),
              InstallOutcome::Installed);
    EXPECT_TRUE(failures.empty());
    for (const auto& [path, content] : medium) {
        ASSERT_TRUE(ReadFile(dest / path) == content) << path;
    }
    EXPECT_EQ(Leftovers(dest),
              (std::set<std::string>{"d1/.ostrel-0123456789ABCDEF.tmp", "d1/.ostrel-notours.tmp"}));
}

// A second installer started into the same place, while the first runs,
// sweeps nothing of the first's, which then commits whole; alone, an
// installer still sweeps what a killed one left.
TEST(Transaction, ASecondInstallerLeavesTheFirstOnesTemporaries) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"both into a folder that was there", "dest", "dest"},
        {"two new folders side by side", "dest/One", "dest/Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const fs::path src = tmp / "src";
        WriteFile(src / "d/f", "new f");
        WriteFile(tmp / "dest/d/f", "earlier f");
        const fs::path stale = tmp / "dest/.ostrel-0123456789abcdef.tmp";
        WriteFile(stale, "left by a killed copy");

        TreeCopy first(WxFolder(src), WxFolder(tmp / c.first));
        ASSERT_FALSE(first.MakeFolder(NativeStringView()));
        ASSERT_FALSE(first.MakeFolder("d/"));
        EXPECT_FALSE(fs::exists(stale));
        {
            FolderCopy folder(first, "d/");
            ASSERT_FALSE(folder.Copy("f"));
        }
        {
            TreeCopy second(WxFolder(src), WxFolder(tmp / c.second));
            ASSERT_FALSE(second.MakeFolder(NativeStringView()));
            ASSERT_FALSE(second.MakeFolder("d/"));
            second.Rollback();
        }
        std::vector<std::pair<NativeString, Error>> unnamed;
        EXPECT_FALSE(first.Commit(unnamed));
        EXPECT_TRUE(unnamed.empty());
        EXPECT_EQ(ReadFile(tmp / c.first / "d/f"), "new f");
        EXPECT_TRUE(Leftovers(tmp / "dest").empty());
    }
}
