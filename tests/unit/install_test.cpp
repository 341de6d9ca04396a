/*
 * Runs whole installs through OstrelCopier::Install on a small medium and checks the copied tree,
 * the menu entries, the observer's events and the two lists of failures. The fixture points HOME
 * and the XDG variables into a temporary folder, so the user's and the all-users menus are both
 * looked for there. A test calls Medium first, which writes the files and fills the plan, and then
 * Install, which sets the destination, runs the plan and keeps the failures for the checks.
 * InstallFolder and ProgramPath are tested on text alone, without the fixture.
 */
#include <sys/inotify.h>
#include <wx/log.h>

#include "engine_fixtures.h"
#include "freedesktop/desktop_entry.h"
#include "install/ostrel_copier.h"

using namespace engine_test;

namespace {

// A medium in a temporary folder, and menus under temporary folders.
class InstallTest : public testing::Test {
  protected:
    void SetUp() override { WriteFile(tmp / "apps/.keep", ""); }

    // Writes the medium the plan installs.
    void Medium(const std::string& appName, const std::string& exePath = "bin/foo",
                const std::string& shortcutPath = "Foo Tools", const fs::path& at = {}) {
        const fs::path medium = at.empty() ? tmp / "medium" : at;
        WriteFile(medium / "config.xml", "<config/>");
        WriteFile(medium / "installer.jpg", "\xff\xd8\xff jpeg");
        WriteFile(medium / "bin/foo", "#!/bin/sh\n", 0755);
        WriteFile(medium / "Uninstall.exe", "uninstall");
        WriteFile(medium / ".hidden", "not installed");
        plan.source = Wx(medium);
        plan.appName = wxString::FromUTF8(appName);
        plan.exePath = wxString::FromUTF8(exePath);
        plan.shortcutPath = wxString::FromUTF8(shortcutPath);
    }

    void Install(const fs::path& destination) {
        plan.destination = Wx(destination);
        const InstallResult result = OstrelCopier::Install(plan, observer);
        failures = result.copyFailures;
        shortcutFailures = result.shortcutFailures;
    }

    // What a plain install leaves in the install folder, with folders ending in a slash. Medium's
    // .hidden is absent because hidden files are not installed.
    std::set<std::string> InstalledMedium() const {
        return {"bin/", "bin/foo", "config.xml", "installer.jpg", "Uninstall.exe"};
    }

    // Comes first because the members below build their values from it, and members are
    // initialised in the order they are declared.
    TempFolder tmp;
    ScopedEnv m_home{"HOME", (tmp / "home").string()};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", (tmp / "user data").string()};
    // The shortcuts are expected under the second entry, so a relative one must be passed over and
    // the first absolute one taken, not /usr.
    ScopedEnv m_dataDirs{"XDG_DATA_DIRS", "relative:" + (tmp / "system data").string() + ":/usr"};
    fs::path userMenu = tmp / "user data/applications";
    fs::path systemMenu = tmp / "system data/applications";
    InstallPlan plan;
    RecordingObserver observer;
    CopyFailures failures;
    CopyFailures shortcutFailures;
};

}  // namespace

TEST(InstallFolder, AppendsTheNameAfterOneSeparator) {
    // A backslash is no separator here, so a destination ending in one still gets a slash, while
    // "/" gets no second one. A name with a slash, as in "A/B", simply gives two folders.
    const struct {
        const char* destination;
        const char* appName;
        const char* installFolder;
    } cases[] = {
        {"/opt", "Foo", "/opt/Foo/"},
        {"/opt/", "Foo", "/opt/Foo/"},
        {"/", "Foo", "/Foo/"},
        {"C:\\", "Foo", "C:\\/Foo/"},
        {"/opt", "A/B", "/opt/A/B/"},
        {"", "Foo", "/Foo/"},
        {"/opt/日本", "Ünï", "/opt/日本/Ünï/"},
    };
    for (const auto& c : cases) {
        InstallPlan plan;
        plan.destination = wxString::FromUTF8(c.destination);
        plan.appName = wxString::FromUTF8(c.appName);
        plan.exePath = "bin/foo";
        EXPECT_EQ(InstallFolder(plan), wxString::FromUTF8(c.installFolder))
            << c.destination << " + " << c.appName;
        EXPECT_EQ(ProgramPath(plan), wxString::FromUTF8(c.installFolder) + "bin/foo");
    }
}

// The entries show the installed copy of the medium's icon, and the
// uninstaller's is named in every language the plan gives.
TEST_F(InstallTest, InstallsTheTreeAndTheFourShortcuts) {
    Medium("Foo Äpp 日本", "bin/foo", "Foo Tools/Süb Folder");
    WriteFile(tmp / "medium/icon.png", "\x89PNG");
    const auto u = [](const char* text) { return wxString::FromUTF8(text); };
    // The second text becomes the plain Name and the listed pairs become Name[de] and Name[zh_CN];
    // the first, German one must not end up as the plain Name.
    plan.uninstallerLabel = {
        u("Foo Äpp 日本 deinstallieren"),
        u("Uninstall Foo Äpp 日本"),
        {{"de", u("Foo Äpp 日本 deinstallieren")}, {"zh_CN", u("卸载 Foo Äpp 日本")}},
        {}};
    Install(tmp / "apps");

    const fs::path installed = tmp / "apps/Foo Äpp 日本";
    std::set<std::string> tree = InstalledMedium();
    tree.insert("icon.png");
    EXPECT_EQ(TreeOf(installed), tree);
    EXPECT_EQ(ReadFile(installed / "installer.jpg"), "\xff\xd8\xff jpeg");
    EXPECT_TRUE(failures.empty());
    // The 5 are bin/foo, config.xml, installer.jpg, Uninstall.exe and icon.png; neither the hidden
    // file nor the folder bin is counted.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"install-begin", "begin 5", "progress 0",
                                                         "progress 5", "end", "install-end"}));

    for (const fs::path& menu : {userMenu, systemMenu}) {
        SCOPED_TRACE(menu);
        const fs::path folder = menu / "Foo Tools/Süb Folder";
        EXPECT_EQ(TreeOf(folder),
                  (std::set<std::string>{"Foo Äpp 日本.desktop", "Uninstall.desktop"}));
        // The line breaks on both sides make the search match a whole line, not part of a longer
        // path or another key.
        const std::string icon = "\nIcon=" + (installed / "icon.png").string() + "\n";
        const std::string program = ReadFile(folder / "Foo Äpp 日本.desktop");
        EXPECT_NE(program.find("\nName=Foo Äpp 日本\n"), std::string::npos) << program;
        EXPECT_NE(program.find(icon), std::string::npos) << program;
        EXPECT_NE(program.find("\nPath=" + (installed / "bin").string() + "\n"), std::string::npos);
        const std::string uninstaller = ReadFile(folder / "Uninstall.desktop");
        EXPECT_NE(uninstaller.find("\nName=Uninstall Foo Äpp 日本\nName[de]=Foo Äpp 日本 "
                                   "deinstallieren\nName[zh_CN]=卸载 Foo Äpp 日本\n"),
                  std::string::npos)
            << uninstaller;
        EXPECT_NE(uninstaller.find(icon), std::string::npos) << uninstaller;
        EXPECT_NE(uninstaller.find("\nExec=\"" + (installed / "Uninstall.exe").string() + "\"\n"),
                  std::string::npos);
        EXPECT_NE(uninstaller.find("\nPath=" + installed.string() + "\n"), std::string::npos);
        for (const char* name : {"Foo Äpp 日本.desktop", "Uninstall.desktop"}) {
            const auto [status, output] =
                RunShell("desktop-file-validate " + Quoted(folder / name));
            EXPECT_EQ(status, 0) << output;
        }
    }
}

TEST_F(InstallTest, ShortcutsAreWrittenInTheirOrder) {
    Medium("Foo");
    // A watch can only be put on a folder that exists, and it does not cover folders below it, so
    // both are made before the install.
    fs::create_directories(userMenu / "Foo Tools");
    fs::create_directories(systemMenu / "Foo Tools");
    // Non-blocking, so if nothing was written the read below returns at once and the comparison
    // fails, instead of the test hanging.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    // IN_MOVED_TO reports a file renamed into the folder, so an entry is seen at the moment it
    // gets its final name, not while it is being written.
    const int user = inotify_add_watch(watcher, (userMenu / "Foo Tools").c_str(), IN_MOVED_TO);
    const int system = inotify_add_watch(watcher, (systemMenu / "Foo Tools").c_str(), IN_MOVED_TO);

    Install(tmp / "apps");

    std::vector<std::string> written;
    alignas(inotify_event) char buffer[8192];
    // Both watches share one queue, so events from the two folders come out in the order they
    // happened.
    const ssize_t length = read(watcher, buffer, sizeof buffer);
    for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        written.push_back(std::string(event->wd == user     ? "user "
                                      : event->wd == system ? "all "
                                                            : "?") +
                          event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    close(watcher);
    EXPECT_EQ(written,
              (std::vector<std::string>{"user Foo.desktop", "all Foo.desktop",
                                        "user Uninstall.desktop", "all Uninstall.desktop"}));
}

TEST_F(InstallTest, NoUserMenuFolderIsReportedAfterTheCopy) {
    Medium("Foo");
    // Both variables have to go, since HOME is what the user's data folder falls back to.
    ScopedEnv noDataHome("XDG_DATA_HOME", std::nullopt);
    ScopedEnv noHome("HOME", std::nullopt);

    Install(tmp / "apps");

    EXPECT_EQ(TreeOf(tmp / "apps/Foo"), InstalledMedium());
    // Without a user's menu the all-users menu is not written either, though it could be.
    EXPECT_FALSE(fs::exists(systemMenu));
    EXPECT_TRUE(failures.empty());
    // The user is told the menu entries are missing.
    ASSERT_EQ(shortcutFailures.size(), 2u);
    EXPECT_EQ(shortcutFailures[0].path, "Foo Tools/Foo.desktop");
    EXPECT_EQ(shortcutFailures[1].path, "Foo Tools/Uninstall.desktop");
    EXPECT_EQ(ErrorText(shortcutFailures[0].error), "the menu folder cannot be found");
    EXPECT_EQ(observer.events.back(), "install-end");
}

TEST_F(InstallTest, AnAllUsersMenuThatCannotBeWrittenLeavesTheUsersShortcuts) {
    Medium("Foo");
    WriteFile(tmp / "not a folder", "");
    ScopedEnv dataDirs("XDG_DATA_DIRS", (tmp / "not a folder").string());

    Install(tmp / "apps");

    EXPECT_EQ(TreeOf(userMenu / "Foo Tools"),
              (std::set<std::string>{"Foo.desktop", "Uninstall.desktop"}));
    EXPECT_TRUE(failures.empty());
    // A failure in the all-users menu is not even recorded; one in the user's own menu is, as the
    // next test shows.
    EXPECT_TRUE(shortcutFailures.empty());
}

// The user's own menu entries that cannot be written are failures with
// their reason; the installed files are not affected.
TEST_F(InstallTest, AUsersMenuThatCannotBeWrittenIsRecorded) {
    Medium("Foo");
    WriteFile(userMenu, "a file where the menu folder should be");

    Install(tmp / "apps");

    EXPECT_EQ(TreeOf(tmp / "apps/Foo"), InstalledMedium());
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(shortcutFailures.size(), 2u);
    EXPECT_EQ(shortcutFailures[0].path, Wx(userMenu / "Foo Tools/Foo.desktop"));
    EXPECT_EQ(shortcutFailures[1].path, Wx(userMenu / "Foo Tools/Uninstall.desktop"));
    // The menu folder that could not be made is the reason given.
    for (const CopyFailure& failure : shortcutFailures) {
        EXPECT_EQ(failure.error, Error::System(Error::Operation::MakeFolder, ENOTDIR));
    }
    // Unlike with no user menu folder at all, the all-users entries are still written.
    EXPECT_EQ(TreeOf(systemMenu / "Foo Tools"),
              (std::set<std::string>{"Foo.desktop", "Uninstall.desktop"}));
}

TEST_F(InstallTest, AnEarlierInstallFolderIsReused) {
    Medium("Foo");
    WriteFile(tmp / "apps/Foo/bin/foo", "old program");
    WriteFile(tmp / "apps/Foo/settings", "kept");

    Install(tmp / "apps/");

    EXPECT_EQ(ReadFile(tmp / "apps/Foo/bin/foo"), "#!/bin/sh\n");
    // The medium has no such file, so this shows that the folder is added to, not emptied first.
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/settings"), "kept");
    EXPECT_TRUE(failures.empty());
}

TEST_F(InstallTest, AnInstallFolderThatCannotBeMadeIsRecordedFirst) {
    Medium("Foo");
    WriteFile(tmp / "a file", "");

    Install(tmp / "a file");

    // One for the folder and one for each of the medium's four files that would be installed.
    ASSERT_EQ(failures.size(), 5u);
    EXPECT_EQ(failures[0].path, Wx(tmp / "a file/Foo/"));
    EXPECT_EQ(failures[0].error, Error::System(Error::Operation::MakeFolder, ENOTDIR));
    for (std::size_t i = 1; i < failures.size(); ++i) {
        EXPECT_TRUE(failures[i].path.StartsWith(Wx(tmp / "a file/Foo/"))) << failures[i].path;
    }
}

// The installed copy run again into the same destination: the medium is
// the install folder and every file is its own target.
TEST_F(InstallTest, InstallingAFolderIntoItselfLosesNothing) {
    // With the name Foo and the destination apps, the install folder is apps/Foo, the same folder
    // as the medium.
    Medium("Foo", "bin/foo", "Foo Tools", tmp / "apps/Foo");

    Install(tmp / "apps");

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/config.xml"), "<config/>");
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/bin/foo"), "#!/bin/sh\n");
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/Uninstall.exe"), "uninstall");
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/installer.jpg"), "\xff\xd8\xff jpeg");
    // Hidden files are not copied, yet this one must survive: an install does not clear the
    // folder.
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/.hidden"), "not installed");
}
