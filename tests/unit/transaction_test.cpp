// One installation is one transaction: stopped, out of space or killed, it
// leaves the destination as it was (or, killed after its commit point, as
// the new version), never a mixture.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <map>
#include <optional>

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
        // Reached through a link: the names are given one by one there.
        bool throughLink = false;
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
        {"stopped over an earlier version through a link", true, false, InstallOutcome::Cancelled,
         "App", true},
        {"disk full over an earlier version through a link", true, true, InstallOutcome::NoSpace,
         "App", true},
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
        if (c.throughLink) {
            fs::create_directories(tmp / "disk/real App");
            fs::create_directory_symlink("real App", dest);
        }
        if (c.earlier) EarlierVersion(c.throughLink ? tmp / "disk/real App" : dest);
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

// An upgrade leaves what the new version does not bring as it was: the very
// same files, links and pipes, folders with their modes, attributes and
// times (read-only ones too); whether the install folder trades names with
// a twin or, reached through a link or with another disk mounted below it,
// gets its names one by one.
TEST(Transaction, AnUpgradeLeavesWhatTheNewVersionDoesNotBringAsItWas) {
    enum class Way { Plain, ThroughLink, MountBelow };
    for (const Way way : {Way::Plain, Way::ThroughLink, Way::MountBelow}) {
        SCOPED_TRACE(static_cast<int>(way));
        TempFolder tmp;
        const fs::path src = tmp / "src", real = tmp / "real App";
        const fs::path dest = way == Way::ThroughLink ? tmp / "App" : real;
        if (way == Way::ThroughLink) fs::create_directory_symlink("real App", dest);
        WriteFile(src / "bin/program", "new program");
        WriteFile(src / "user/new", "new file beside the person's");
        WriteFile(real / "bin/program", "earlier program");
        WriteFile(real / "user/settings", "the person's own", 0600);
        WriteFile(real / "docs/manual", "earlier manual", 0444);
        fs::create_symlink("../bin/program", real / "user/program link");
        ASSERT_EQ(mkfifo((real / "user/pipe").c_str(), 0640), 0);
        std::optional<SmallTmpfs> disk;
        if (way == Way::MountBelow) {
            disk.emplace(real / "cache", "1m");
            if (!disk->mounted()) GTEST_SKIP() << disk->why();
            WriteFile(real / "cache/entry", "on a disk of its own");
        }
        const bool attribute =
            setxattr((real / "user").c_str(), "user.ostrel-test", "kept", 4, 0) == 0;
        chmod((real / "user").c_str(), 02750);
        chmod((real / "docs").c_str(), 0555);
        const struct timespec old[2] = {{1000000000, 5}, {1000000000, 5}};
        for (const char* path :
             {"user/settings", "user/program link", "user/pipe", "docs/manual", "docs", "user"}) {
            utimensat(AT_FDCWD, (real / path).c_str(), old, AT_SYMLINK_NOFOLLOW);
        }

        const std::vector<std::string> kept = {
            "user/settings", "user/program link", "user/pipe", "docs/manual", "docs", "user"};
        std::map<std::string, struct stat> before;
        for (const std::string& path : kept) lstat((real / path).c_str(), &before[path]);

        RecordingObserver observer;
        CopyFailures failures;
        ASSERT_EQ(OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures),
                  InstallOutcome::Installed);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(ReadFile(real / "bin/program"), "new program");
        EXPECT_EQ(ReadFile(real / "user/new"), "new file beside the person's");
        for (const std::string& path : kept) {
            SCOPED_TRACE(path);
            struct stat now;
            ASSERT_EQ(lstat((real / path).c_str(), &now), 0);
            const struct stat& was = before[path];
            EXPECT_EQ(now.st_mode, was.st_mode);
            EXPECT_EQ(now.st_uid, was.st_uid);
            EXPECT_EQ(now.st_gid, was.st_gid);
            if (S_ISDIR(was.st_mode)) {
                // The folder that got a new file has a new modification time.
                if (path == "docs") {
                    EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
                }
            } else {
                EXPECT_EQ(now.st_ino, was.st_ino);
                EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
                EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
            }
        }
        if (attribute) {
            char value[16] = {};
            EXPECT_EQ(getxattr((real / "user").c_str(), "user.ostrel-test", value, sizeof value),
                      4);
            EXPECT_STREQ(value, "kept");
        }
        if (disk) {
            EXPECT_EQ(ReadFile(real / "cache/entry"), "on a disk of its own");
        }
        EXPECT_EQ(fs::is_symlink(dest), way == Way::ThroughLink);
        EXPECT_TRUE(Leftovers(tmp.path()).empty());
    }
}

// An earlier installation whose files are read-only (an earlier version's,
// from a disc) is upgraded like any other by its owner, who is no
// administrator: the new files are the person's to write, and a stop leaves
// the earlier ones as they were, read-only included; through the twin and
// through the names given one by one alike.
TEST(Transaction, AReadOnlyEarlierVersionIsUpgradedByItsOwnerOrKeptWhole) {
    for (const bool throughLink : {false, true}) {
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(std::string(throughLink ? "through a link" : "plain") +
                         (stopped ? ", stopped" : ", committed"));
            TempFolder tmp;
            chmod(tmp.path().c_str(), 0755);
            const fs::path src = tmp / "src", real = tmp / "disk/real App";
            const fs::path dest = throughLink ? tmp / "disk/App" : real;
            Write(src, {{"bin/program", "new program"}, {"data/a", "new a"}});
            for (const char* file : {"bin/program", "data/a"}) chmod((src / file).c_str(), 0444);
            const Files earlier = EarlierVersion(real);
            for (const char* file : {"bin/program", "data/a", "data/kept only"}) {
                chmod((real / file).c_str(), 0444);
            }
            if (throughLink) fs::create_directory_symlink("real App", dest);
            for (const std::string& path : TreeOf(tmp / "disk")) {
                lchown((tmp / "disk" / path).c_str(), 65534, 65534);
            }
            chown((tmp / "disk").c_str(), 65534, 65534);
            // Nobody's when the tests run as root, else the tests' own user's.
            struct stat disk;
            ASSERT_EQ(stat((tmp / "disk").c_str(), &disk), 0);
            const Snapshot before = Take(tmp / "disk");

            const std::string report = AsNobody([&] {
                StoppingObserver stopping;
                RecordingObserver plain;
                CopyFailures failures;
                CopyObserver& observer = stopped ? static_cast<CopyObserver&>(stopping) : plain;
                const InstallOutcome outcome =
                    OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures);
                std::string found;
                for (const CopyFailure& failure : failures) {
                    found += std::string(failure.path.utf8_str()) + ": " +
                             std::string(ErrorText(failure.error).utf8_str()) + "\n";
                }
                return Differs("outcome", static_cast<int>(outcome),
                               static_cast<int>(stopped ? InstallOutcome::Cancelled
                                                        : InstallOutcome::Installed)) +
                       Differs("failures", found, std::string());
            });
            EXPECT_EQ(report, "");
            if (stopped) {
                EXPECT_TRUE(Take(tmp / "disk") == before);
            } else {
                EXPECT_EQ(ReadFile(real / "bin/program"), "new program");
                EXPECT_EQ(ReadFile(real / "data/a"), "new a");
                for (const char* file : {"bin/program", "data/a"}) {
                    struct stat st;
                    ASSERT_EQ(stat((real / file).c_str(), &st), 0);
                    EXPECT_EQ(st.st_mode & 0600, 0600u) << file;
                    EXPECT_EQ(st.st_uid, disk.st_uid) << file;
                }
                // What the new version does not bring stays the person's as it was.
                EXPECT_TRUE(Take(real)["data/kept only"] == before.at("real App/data/kept only"));
            }
            EXPECT_TRUE(Leftovers(tmp / "disk").empty());
        }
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

// Files of 1 MiB (the new version's, never the earlier one's) on their way
// into `root`: under one of our hidden names, or inside one of our folders.
std::size_t CountStaged(const fs::path& root) {
    std::size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        const std::string path = it->path().string();
        if (path.find("/.ostrel-") == std::string::npos) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && it->file_size(ignored) == (1u << 20)) ++count;
    }
    return count;
}

// Killed at several points of a large installation over an earlier one:
// the earlier version whole or the new one whole, never a mixture. Into a
// plain folder that holds at every moment; into a folder reached through a
// link (which cannot trade its name: the names are given one by one) from
// the moment the next installation into the same place has begun, which
// completes a commit that was under way. Either way the next one sweeps the
// temporaries, and nothing else.
TEST(Transaction, AKilledInstallationLeavesTheEarlierOrTheNewVersionWhole) {
    Files earlier, medium;
    for (unsigned n = 0; n < 32; ++n) {
        const std::string name = "d" + std::to_string(n % 4) + "/file" + std::to_string(n);
        earlier[name] = "earlier " + name;
        medium[name] = Pattern(1 << 20, n);
    }
    for (unsigned n = 0; n < 8; ++n)
        medium["new" + std::to_string(n % 2) + "/f" + std::to_string(n)] =
            Pattern(1 << 20, 100 + n);

    // Points reached by watching the destination: at once, at the first
    // file written, at half of them, at the commit's record (names given
    // one by one only), and once the first new name shows.
    enum class Point { AtOnce, FirstStaged, HalfStaged, Journal, Named };
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "into a folder reached through a link" : "into a plain folder");
        TempFolder tmp;
        const fs::path src = tmp / "src", real = tmp / "dest";
        const fs::path dest = throughLink ? tmp / "link" : real;
        Write(src, medium);
        if (throughLink) fs::create_directory_symlink(real, dest);
        int olds = 0, news = 0;
        for (const Point point :
             {Point::AtOnce, Point::FirstStaged, Point::HalfStaged, Point::Journal, Point::Named}) {
            if (point == Point::Journal && !throughLink) continue;
            fs::remove_all(real);
            Write(real, earlier);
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
                if (point == Point::Journal && fs::exists(real / ".ostrel-commit")) break;
                if (point == Point::Named && fs::exists(real / "new0")) break;
                const std::size_t staged = CountStaged(tmp.path());
                if (point == Point::FirstStaged && staged >= 1) break;
                if (point == Point::HalfStaged && staged >= half) break;
                if (waitpid(child, nullptr, WNOHANG) == child) break;
            }
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);

            // The final names hold whole files of one version or the other,
            // and a plain folder holds one version whole already.
            for (const auto& [path, content] : Contents(real)) {
                if (path.find(".ostrel-") != std::string::npos) continue;  // ours, hidden
                const bool known = (earlier.count(path) && earlier.at(path) == content) ||
                                   (medium.count(path) && medium.at(path) == content);
                ASSERT_TRUE(known) << path << " is not a whole file of either version";
            }
            if (!throughLink) {
                const Files now = Contents(real);
                ASSERT_TRUE(now == earlier || now == medium)
                    << "neither version whole right after a kill";
            }
            // The next installation's first step, then nothing more.
            {
                TreeCopy next(WxFolder(src), WxFolder(dest));
                ASSERT_FALSE(next.MakeFolder(NativeStringView()));
                next.Rollback();
            }
            // Temporaries below the root are swept as the next copy reaches
            // their folders; the versions' files are what counts here.
            Files now = Contents(real);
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
            // Nothing of ours is left beside the install folder.
            for (const auto& entry : fs::directory_iterator(tmp.path())) {
                EXPECT_NE(entry.path().filename().string().rfind(".ostrel-", 0), 0u)
                    << entry.path();
            }
        }
        EXPECT_GT(olds, 0);
        RecordProperty(throughLink ? "link_earlier_whole" : "earlier_whole", olds);
        RecordProperty(throughLink ? "link_new_whole" : "new_whole", news);

        // The next installation completes the tree and leaves no temporary,
        // beside names that only look like ours.
        const std::set<std::string> strangers = {"d1/.ostrel-0123456789ABCDEF.tmp",
                                                 "d1/.ostrel-notours.tmp",
                                                 "d1/ostrel-0123456789abcdef.tmp"};
        WriteFile(real / "d0/.ostrel-0123456789abcdef.tmp", "left by a killed copy");
        WriteFile(real / ".ostrel-fedcba9876543210.tmp/inner", "left by a killed copy");
        // A twin a killed upgrade left beside the install folder.
        const fs::path twin = tmp / ".ostrel-00112233445566aa.tmp";
        if (!throughLink) WriteFile(twin / "inner", "left by a killed copy");
        for (const std::string& name : strangers) WriteFile(real / name, "someone else's");
        RecordingObserver observer;
        CopyFailures failures;
        EXPECT_EQ(OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures),
                  InstallOutcome::Installed);
        EXPECT_TRUE(failures.empty());
        for (const auto& [path, content] : medium) {
            ASSERT_TRUE(ReadFile(real / path) == content) << path;
        }
        EXPECT_EQ(Leftovers(real), (std::set<std::string>{"d1/.ostrel-0123456789ABCDEF.tmp",
                                                          "d1/.ostrel-notours.tmp"}));
        EXPECT_FALSE(fs::exists(twin));
        EXPECT_EQ(fs::is_symlink(dest), throughLink);
    }
}

// Where names are given one by one (here: a folder reached through a
// link), the record of an installer killed while it gave them is followed
// before another commit gives its own, when complete: one cut short by a
// power cut before it reached the disk is not, and the earlier file stays.
TEST(Transaction, AKilledInstallersRecordIsFollowedOnlyWhenComplete) {
    // What a killed installer leaves: its new content under a temporary
    // name, and its record (folder, temporary, name; three empty fields
    // end it).
    const std::string temporary = ".ostrel-00000000000000aa.tmp";
    const std::string record = std::string("d\0", 2) + temporary + '\0' + "g" + '\0';
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete record" : "record cut short");
        TempFolder tmp;
        const fs::path src = tmp / "src", real = tmp / "real App", dest = tmp / "App";
        fs::create_directory_symlink("real App", dest);
        WriteFile(src / "d/f", "new f");
        WriteFile(real / "d/f", "earlier f");
        WriteFile(real / "d/g", "earlier g");
        WriteFile(real / "d" / temporary, "the killed installer's g");

        TreeCopy next(WxFolder(src), WxFolder(dest));
        if (complete) {
            // This installer copies while the other still runs (holding
            // the folder as every installer does), which is killed while it
            // gives its names.
            const int running = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_EQ(flock(running, LOCK_SH), 0);
            ASSERT_FALSE(next.MakeFolder(NativeStringView()));
            ASSERT_FALSE(next.MakeFolder("d/"));
            {
                FolderCopy folder(next, "d/");
                ASSERT_FALSE(folder.Copy("f"));
            }
            WriteFile(real / ".ostrel-commit", record + std::string(3, '\0'));
            close(running);
            std::vector<std::pair<NativeString, Error>> unnamed;
            const Error committed = next.Commit(unnamed);
            EXPECT_FALSE(committed);
            EXPECT_TRUE(unnamed.empty());
            EXPECT_EQ(ReadFile(real / "d/f"), "new f");
            EXPECT_EQ(ReadFile(real / "d/g"), "the killed installer's g");
        } else {
            WriteFile(real / ".ostrel-commit", record);
            ASSERT_FALSE(next.MakeFolder(NativeStringView()));
            ASSERT_FALSE(next.MakeFolder("d/"));
            next.Rollback();
            EXPECT_EQ(ReadFile(real / "d/f"), "earlier f");
            EXPECT_EQ(ReadFile(real / "d/g"), "earlier g");
        }
        EXPECT_TRUE(Leftovers(tmp.path()).empty());
    }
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
        EXPECT_TRUE(Leftovers(tmp.path()).empty());
    }
}
