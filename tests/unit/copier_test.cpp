#include <sys/socket.h>
#include <sys/un.h>
#include <wx/log.h>

#include <map>

#include "engine_fixtures.h"
#include "install/ostrel_copier.h"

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
    for (const CopyFailure& failure : failures) recorded[failure.path] = failure.reason;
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

TEST(CopyFiles, AFullFileSystemKeepsTheEarlierFileAndTheCopyGoesOn) {
    TempFolder tmp;
    SmallTmpfs small(tmp / "dest", "1m");
    if (!small.mounted()) GTEST_SKIP() << small.why();
    WriteFile(tmp / "src/1 small", "small");
    WriteFile(tmp / "src/2 big", std::string(2 * 1024 * 1024, 'x'));
    WriteFile(tmp / "src/3 small", "small too");
    WriteFile(tmp / "dest/2 big", "the earlier version");

    const auto copy = CopyTree(tmp / "src", tmp / "dest");

    ASSERT_EQ(copy->failures.size(), 1u);
    EXPECT_EQ(copy->failures[0].path, Wx(tmp / "dest/2 big"));
    EXPECT_EQ(copy->failures[0].reason, wxString(strerror(ENOSPC)));
    EXPECT_EQ(TreeOf(tmp / "dest"), (std::set<std::string>{"1 small", "2 big", "3 small"}));
    EXPECT_EQ(ReadFile(tmp / "dest/2 big"), "the earlier version");
    EXPECT_EQ(ReadFile(tmp / "dest/3 small"), "small too");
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
    const int status = RunAsNobody([&] {
        RecordingObserver observer;
        CopyFailures failures;
        wxLogNull quiet;
        OstrelCopier::CopyFiles(WxFolder(tmp / "src"), WxFolder(tmp / "dest"), observer, failures);
        const bool ok = failures.size() == 1 && failures[0].path == WxFolder(tmp / "src/locked") &&
                        fs::exists(tmp / "dest/a") && observer.events == ProgressOf(1);
        return ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}
