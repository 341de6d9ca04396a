#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <wx/log.h>

#include <algorithm>
#include <map>

#include "engine_fixtures.h"
#include "install/ostrel_copier.h"
#include "system/temporary_name.h"

using namespace engine_test;

namespace {

using Files = std::map<std::string, std::string>;  // relative path -> content

std::set<std::string> FolderTree(const Files& files) {
    std::set<std::string> tree;
    for (const auto& [path, content] : files) {
        tree.insert(path);
        for (fs::path p = fs::path(path).parent_path(); !p.empty(); p = p.parent_path()) {
            tree.insert(p.string() + "/");
        }
    }
    return tree;
}

struct Copy {
    RecordingObserver observer;
    CopyFailures failures;
};

std::unique_ptr<Copy> CopyTree(const fs::path& source, const fs::path& destination) {
    auto copy = std::make_unique<Copy>();
    OstrelCopier::CopyFiles(WxFolder(source), WxFolder(destination), copy->observer,
                            copy->failures);
    return copy;
}

}  // namespace

TEST(CopyFiles, CopiesTheTreeLessHiddenFilesAndEmptyFolders) {
    const struct {
        const char* name;
        int count;  // files listed for copying
        Files source;
        Files earlier;  // already in the install folder
        Files installed;
    } cases[] = {
        {"empty source", 0, {}, {}, {}},
        {"three files",
         3,
         {{"a", "1"}, {"b", "2"}, {"c", "3"}},
         {},
         {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"deep nesting", 1, {{"d1/d2/d3/f.txt", "deep"}}, {}, {{"d1/d2/d3/f.txt", "deep"}}},
        {"hidden files and their folders",
         2,
         {{".hidden", "h"}, {"only hidden/.x", "x"}, {".config/settings", "s"}, {"v", "v"}},
         {},
         {{".config/settings", "s"}, {"v", "v"}}},
        {"existing targets replaced",
         2,
         {{"a", "new"}, {"sub/b", "new b"}},
         {{"a", "old and longer"}, {"sub/b", "old b"}, {"other", "kept"}},
         {{"a", "new"}, {"sub/b", "new b"}, {"other", "kept"}}},
        {"the medium's own files",
         3,
         {{"config.xml", "<setup/>"}, {"installer.jpg", "\xff\xd8 jpeg"}, {"Uninstall.exe", "u"}},
         {},
         {{"config.xml", "<setup/>"}, {"installer.jpg", "\xff\xd8 jpeg"}, {"Uninstall.exe", "u"}}},
        {"spaces and non-ASCII names",
         2,
         {{"My Docs/café 日本.txt", "c"}, {"ñ/ü ß", "u"}},
         {},
         {{"My Docs/café 日本.txt", "c"}, {"ñ/ü ß", "u"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        fs::create_directories(tmp / "src/empty/inner");
        for (const auto& [path, content] : c.source) WriteFile(tmp / ("src/" + path), content);
        fs::create_directories(tmp / "dest");
        for (const auto& [path, content] : c.earlier) WriteFile(tmp / ("dest/" + path), content);

        const auto copy = CopyTree(tmp / "src", tmp / "dest");

        EXPECT_TRUE(copy->failures.empty());
        EXPECT_EQ(TreeOf(tmp / "dest"), FolderTree(c.installed));
        for (const auto& [path, content] : c.installed) {
            EXPECT_EQ(ReadFile(tmp / ("dest/" + path)), content) << path;
        }
        EXPECT_EQ(copy->observer.events, ProgressOf(c.count));
    }
}

TEST(CopyFiles, OddEntriesAreSkippedAndTheRestCopied) {
    TempFolder tmp;
    const fs::path src = tmp / "src";
    WriteFile(src / "a", "a");
    WriteFile(src / "sub/b", "b", 0755);
    mkfifo((src / "pipe").c_str(), 0644);
    fs::create_directories(src / "fifos only");
    mkfifo((src / "fifos only/pipe").c_str(), 0644);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, (src / "sock").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    fs::create_symlink(src / "nowhere", src / "dangling");
    fs::create_symlink("a", src / "link");
    fs::create_directory_symlink(src, src / "sub/up");
    fs::create_directory_symlink(src, src / "sub/up2");

    const auto copy = CopyTree(src, tmp / "dest");

    EXPECT_TRUE(copy->failures.empty());
    EXPECT_EQ(TreeOf(tmp / "dest"), (std::set<std::string>{"a", "link", "sub/", "sub/b"}));
    EXPECT_EQ(ReadFile(tmp / "dest/link"), "a");
    EXPECT_FALSE(fs::is_symlink(tmp / "dest/link"));
    EXPECT_NE(fs::status(tmp / "dest/sub/b").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    EXPECT_EQ(copy->observer.events, ProgressOf(3));
}

// A file that cannot be placed is recorded with the reason; the loop goes
// on, and the earlier file of that name stays as it was.
TEST(CopyFiles, FilesThatCannotBeCopiedAreRecordedAndTheRestCopied) {
    TempFolder tmp;
    const fs::path src = tmp / "src", dest = tmp / "dest";
    for (const char* name : {"a", "b", "c", "d", "e/f"}) WriteFile(src / name, name);
    WriteFile(dest / "b/inside", "a folder where a file should go");
    WriteFile(dest / "d", "earlier d");
    WriteFile(dest / "e", "a file where a folder should go");

    RecordingObserver observer;
    // The source of "d" vanishes between the listing and its copy.
    observer.onCopyBegin = [&] { fs::remove(src / "d"); };
    CopyFailures failures;
    OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures);

    std::map<wxString, wxString> recorded;
    for (const CopyFailure& failure : failures) recorded[failure.path] = ErrorText(failure.error);
    EXPECT_EQ(recorded, (std::map<wxString, wxString>{{Wx(dest / "b"), strerror(EISDIR)},
                                                      {Wx(dest / "d"), strerror(ENOENT)},
                                                      {Wx(dest / "e/f"), strerror(ENOTDIR)}}));
    EXPECT_EQ(ReadFile(dest / "a"), "a");
    EXPECT_EQ(ReadFile(dest / "c"), "c");
    EXPECT_EQ(ReadFile(dest / "b/inside"), "a folder where a file should go");
    EXPECT_EQ(ReadFile(dest / "d"), "earlier d");
    EXPECT_EQ(ReadFile(dest / "e"), "a file where a folder should go");
    EXPECT_EQ(observer.events, ProgressOf(5));
}

// The installed copy of the installer run again into the same place: every
// file is its own target.
TEST(CopyFiles, SourceAndInstallFolderBeingOneFolderLosesNothing) {
    TempFolder tmp;
    const Files files = {{"config.xml", "<setup/>"},
                         {"bin/program", std::string(100000, 'p')},
                         {"data/deep/x", "x"},
                         {"empty", ""}};
    for (const auto& [path, content] : files) WriteFile(tmp / ("app/" + path), content);

    const auto copy = CopyTree(tmp / "app", tmp / "app");

    EXPECT_TRUE(copy->failures.empty());
    EXPECT_EQ(TreeOf(tmp / "app"), FolderTree(files));
    for (const auto& [path, content] : files) {
        EXPECT_EQ(ReadFile(tmp / ("app/" + path)), content) << path;
    }
}

TEST(CopyFiles, AnUnreadableSourceFolderIsRecorded) {
    TempFolder tmp;
    chmod(tmp.path().c_str(), 0755);
    WriteFile(tmp / "src/a", "a");
    WriteFile(tmp / "src/locked/l", "l");
    fs::create_directories(tmp / "dest");
    chmod((tmp / "src").c_str(), 0755);
    chmod((tmp / "src/locked").c_str(), 0);
    chown((tmp / "dest").c_str(), 65534, 65534);
    const std::string report = AsNobody([&] {
        RecordingObserver observer;
        CopyFailures failures;
        OstrelCopier::CopyFiles(WxFolder(tmp / "src"), WxFolder(tmp / "dest"), observer, failures);
        std::vector<wxString> paths;
        for (const CopyFailure& failure : failures) paths.push_back(failure.path);
        return Differs("failures", paths, {WxFolder(tmp / "src/locked")}) +
               Differs("dest/a copied", fs::exists(tmp / "dest/a"), true) +
               Differs("progress", observer.events, ProgressOf(1));
    });
    EXPECT_EQ(report, "");
}

namespace {

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::vector<wxString> PathsOf(const CopyFailures& failures) {
    std::vector<wxString> paths;
    for (const CopyFailure& failure : failures) paths.push_back(failure.path);
    return paths;
}

// Names of this installer's temporary files anywhere below `root`.
std::set<std::string> TemporaryFilesIn(const fs::path& root) {
    std::set<std::string> found;
    for (const std::string& entry : TreeOf(root)) {
        if (IsTemporaryName(fs::path(entry).filename().string())) found.insert(entry);
    }
    return found;
}

}  // namespace

// Folders of many small files, a folder of a few large ones that every worker
// shares, and failures planted in several folders: the same result whatever
// the number of workers, failures in the order of the listing.
TEST(CopyFiles, SeveralWorkersCopyTheTreeByteForByteWithFailuresInListingOrder) {
    TempFolder tmp;
    const fs::path src = tmp / "src";
    Files files;
    for (unsigned folder = 0; folder < 40; ++folder) {
        for (unsigned n = 0; n <= folder % 30; ++n) {
            char name[32];
            snprintf(name, sizeof name, "f%03u/data%02u", folder, n);
            files[name] = Pattern((folder * 7919 + n * 104729) % 20000, folder * 100 + n);
        }
    }
    for (unsigned n = 0; n < 3; ++n) files["big/" + std::to_string(n)] = Pattern(3 << 20, n);
    files["a/x"] = "x";
    files["m/sub/y1"] = "y1";
    files["m/sub/y2"] = "y2";
    files["t"] = "t";
    for (const auto& [path, content] : files) WriteFile(src / path, content);

    for (const int workers : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const fs::path dest = tmp / ("dest" + std::to_string(workers));
        WriteFile(dest / "a/x/inside", "a folder where a file should go");
        WriteFile(dest / "m/sub", "a file where a folder should go");
        WriteFile(dest / "t/inside", "a folder where a file should go");

        RecordingObserver observer;
        CopyFailures failures;
        OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures, workers);

        EXPECT_EQ(PathsOf(failures),
                  (std::vector<wxString>{Wx(dest / "a/x"), Wx(dest / "m/sub/y1"),
                                         Wx(dest / "m/sub/y2"), Wx(dest / "t")}));
        for (const auto& [path, content] : files) {
            if (path == "a/x" || path.rfind("m/", 0) == 0 || path == "t") continue;
            ASSERT_TRUE(ReadFile(dest / path) == content) << path;
        }
        EXPECT_EQ(observer.events, ProgressOf(static_cast<int>(files.size())));
        EXPECT_TRUE(observer.progressInOrder);
        EXPECT_TRUE(TemporaryFilesIn(dest).empty());
    }
}

// Killed in the middle of its copy, the installer leaves whole files or no
// file under each final name; the next installation into the same place
// completes the tree and removes what an interrupted one left behind, and
// nothing else. The kill lands at a known point whatever the machine's
// speed: the system ends the copy (SIGXFSZ) as it writes past a file size
// limit that only the large files pass.
TEST(CopyFiles, AKilledCopyLeavesNoPartFileAndTheNextOneNoTemporaryFile) {
    TempFolder tmp;
    const fs::path src = tmp / "src", dest = tmp / "dest";
    constexpr rlim_t kLimit = 1 << 20;
    Files files;
    for (unsigned n = 0; n < 24; ++n) {
        const std::size_t size = n % 4 == 3 ? 4 * kLimit : kLimit / 4;
        files["d" + std::to_string(n % 3) + "/file" + std::to_string(n)] = Pattern(size, n);
    }
    for (const auto& [path, content] : files) WriteFile(src / path, content);
    fs::create_directories(dest);

    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0}, size{kLimit, kLimit};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &size);
        RecordingObserver observer;
        CopyFailures failures;
        OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
        << "the copy was not stopped by the size limit: status " << status;

    int whole = 0;
    for (const auto& [path, content] : files) {
        if (!fs::exists(dest / path)) continue;
        ASSERT_TRUE(ReadFile(dest / path) == content) << path << " is not whole";
        ++whole;
    }
    EXPECT_LT(whole, static_cast<int>(files.size()));

    // What a copy killed while writing under a hidden name leaves, beside
    // names that only look like it.
    const std::set<std::string> strangers = {"d1/.ostrel-0123456789ABCDEF.tmp",
                                             "d1/.ostrel-notours.tmp",
                                             "d1/ostrel-0123456789abcdef.tmp"};
    WriteFile(dest / "d0/.ostrel-0123456789abcdef.tmp", "left by a killed copy");
    WriteFile(dest / ".ostrel-fedcba9876543210.tmp", "left by a killed copy");
    for (const std::string& name : strangers) WriteFile(dest / name, "someone else's");

    RecordingObserver observer;
    CopyFailures failures;
    OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures);
    EXPECT_TRUE(failures.empty());
    for (const auto& [path, content] : files) {
        ASSERT_TRUE(ReadFile(dest / path) == content) << path;
    }
    EXPECT_EQ(TemporaryFilesIn(dest), std::set<std::string>{});
    for (const std::string& name : strangers) {
        EXPECT_EQ(ReadFile(dest / name), "someone else's") << name;
    }
}

// Paths longer than the system accepts at once: every file installed, and
// whatever fails counted file by file.
TEST(CopyFiles, ATreeDeeperThanThePathLimitInstallsCompletely) {
    TempFolder tmp;
    const fs::path src = tmp / "src", dest = tmp / "dest";
    fs::create_directories(src);
    fs::create_directories(dest);
    // 25 levels of 200 bytes, made one level at a time.
    std::vector<std::string> levels;
    for (int depth = 0; depth < 25; ++depth)
        levels.push_back(std::string(199, 'a' + depth % 26) + "/");
    std::map<int, std::vector<std::string>> filesAt = {{5, {"five"}},
                                                       {10, {"ten"}},
                                                       {15, {"fifteen"}},
                                                       {20, {"twenty"}},
                                                       {25, {"last", "very last"}}};
    int folder = open(src.c_str(), O_RDONLY | O_DIRECTORY);
    for (int depth = 1; depth <= 25; ++depth) {
        const std::string name = levels[static_cast<std::size_t>(depth - 1)];
        ASSERT_EQ(mkdirat(folder, name.substr(0, 199).c_str(), 0755), 0);
        const int next = openat(folder, name.substr(0, 199).c_str(), O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = next;
        for (const std::string& file : filesAt[depth]) {
            const int fd = openat(folder, file.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
            close(fd);
        }
    }
    close(folder);

    RecordingObserver observer;
    CopyFailures failures;
    OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures);

    EXPECT_TRUE(failures.empty()) << failures.front().path << ": "
                                  << ErrorText(failures.front().error);
    EXPECT_EQ(observer.events, ProgressOf(6));
    // Read back one level at a time.
    folder = open(dest.c_str(), O_RDONLY | O_DIRECTORY);
    for (int depth = 1; depth <= 25; ++depth) {
        const int next =
            openat(folder, levels[static_cast<std::size_t>(depth - 1)].substr(0, 199).c_str(),
                   O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = next;
        ASSERT_GE(folder, 0) << "level " << depth;
        for (const std::string& file : filesAt[depth]) {
            char buffer[64] = {};
            const int fd = openat(folder, file.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0) << file;
            EXPECT_EQ(
                std::string(buffer, static_cast<std::size_t>(read(fd, buffer, sizeof buffer))),
                file);
            close(fd);
        }
    }
    close(folder);
    // The standard library cannot remove what it cannot name.
    RunShell("rm -rf " + Quoted(src) + " " + Quoted(dest));
}

// Two files of the medium that reach one target file: the first copied
// stays, the other is a failure, never a silent replacement. Here through a folder link
// in the install folder, on any file system.
TEST(CopyFiles, ATargetThisCopyAlreadyWroteIsAFailure) {
    TempFolder tmp;
    const fs::path src = tmp / "src", dest = tmp / "dest";
    WriteFile(src / "docs/guide", "from docs");
    WriteFile(src / "manual/guide", "from manual");
    WriteFile(dest / "manual/guide", "earlier");
    fs::create_directory_symlink("manual", dest / "docs");

    RecordingObserver observer;
    CopyFailures failures;
    OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures, 1);

    // Which of the two comes first is the walk's (the file system's) order.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(ErrorText(failures[0].error), "another file of the medium has the same name here");
    if (failures[0].path == Wx(dest / "manual/guide")) {
        EXPECT_EQ(ReadFile(dest / "manual/guide"), "from docs");
    } else {
        EXPECT_EQ(failures[0].path, Wx(dest / "docs/guide"));
        EXPECT_EQ(ReadFile(dest / "manual/guide"), "from manual");
    }
}

// On a case-insensitive target, names that differ only in case are one file:
// one is installed, the other recorded; a file of an earlier installation
// spelt another way is replaced as usual, and so is everything on a second
// installation.
TEST(CopyFiles, NamesThatACaseInsensitiveTargetFoldsTogetherAreRecorded) {
    TempFolder tmp;
    FuseExfat exfat(tmp / "exfat.img", tmp / "stick");
    if (!exfat.mounted()) GTEST_SKIP() << exfat.why();
    const fs::path src = tmp / "src", dest = tmp / "stick/dest";
    const Files files = {{"README", "upper"},
                         {"readme", "lower"},
                         {"docs/GUIDE.TXT", "upper"},
                         {"docs/Guide.txt", "mixed"},
                         {"Émile", "upper"},
                         {"émile", "lower"},
                         {"other", "new"}};
    for (const auto& [path, content] : files) WriteFile(src / path, content);
    WriteFile(dest / "OTHER", "from an earlier installation");

    for (const int run : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "installation " << run);
        RecordingObserver observer;
        CopyFailures failures;
        OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures, 1);

        // One of each pair is installed and the other recorded; which one
        // comes first is the copy's order (the disc order of the medium).
        const std::vector<wxString> failed = PathsOf(failures);
        EXPECT_EQ(failed.size(), 3u);
        const std::pair<std::string, std::string> pairs[] = {
            {"README", "readme"}, {"docs/GUIDE.TXT", "docs/Guide.txt"}, {"Émile", "émile"}};
        for (const auto& [first, second] : pairs) {
            const bool firstFailed =
                std::count(failed.begin(), failed.end(), Wx(dest / first)) == 1;
            const bool secondFailed =
                std::count(failed.begin(), failed.end(), Wx(dest / second)) == 1;
            EXPECT_NE(firstFailed, secondFailed) << first;
            const std::string& kept = firstFailed ? second : first;
            EXPECT_EQ(ReadFile(dest / first), files.at(kept)) << first;
        }
        for (const CopyFailure& failure : failures) {
            EXPECT_EQ(ErrorText(failure.error),
                      "another file of the medium has the same name here");
        }
        EXPECT_EQ(ReadFile(dest / "other"), "new");
        EXPECT_TRUE(TemporaryFilesIn(dest).empty());
    }
}
