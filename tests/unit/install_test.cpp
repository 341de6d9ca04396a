#include <sys/inotify.h>
#include <wx/log.h>

#include "config/xml_config.h"
#include "engine_fixtures.h"
#include "freedesktop/desktop_entry.h"
#include "install/ostrel_copier.h"

using namespace engine_test;

namespace {

std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&') {
            escaped += "&amp;";
        } else if (c == '<') {
            escaped += "&lt;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string ConfigXml(const std::string& appName, const std::string& exePath,
                      const std::string& shortcutPath) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE setup [\n"
           "<!ELEMENT setup (Caption, AppName, EXEPath, ShortcutPath)>\n"
           "<!ELEMENT Caption (#PCDATA)>\n<!ELEMENT AppName (#PCDATA)>\n"
           "<!ELEMENT EXEPath (#PCDATA)>\n<!ELEMENT ShortcutPath (#PCDATA)>\n]>\n"
           "<setup><Caption>Setup</Caption><AppName>" +
           XmlEscaped(appName) + "</AppName><EXEPath>" + XmlEscaped(exePath) +
           "</EXEPath><ShortcutPath>" + XmlEscaped(shortcutPath) + "</ShortcutPath></setup>\n";
}

// A medium in a temporary folder as the working folder, and menus under
// temporary folders; the store is released after each test.
class InstallTest : public testing::Test {
  protected:
    void SetUp() override {
        m_previous = fs::current_path();
        WriteFile(tmp / "apps/.keep", "");
    }
    void TearDown() override {
        xmlConfig::Release();
        fs::current_path(m_previous);
    }

    // Writes the medium and makes it the working folder.
    void Medium(const std::string& appName, const std::string& exePath = "bin/foo",
                const std::string& shortcutPath = "Foo Tools", const fs::path& at = {}) {
        m_medium = at.empty() ? tmp / "medium" : at;
        WriteFile(m_medium / "config.xml", ConfigXml(appName, exePath, shortcutPath));
        WriteFile(m_medium / "installer.jpg", "\xff\xd8\xff jpeg");
        WriteFile(m_medium / "bin/foo", "#!/bin/sh\n", 0755);
        WriteFile(m_medium / "Uninstall.exe", "uninstall");
        WriteFile(m_medium / ".hidden", "not installed");
        fs::current_path(m_medium);
    }

    bool Install(const fs::path& destination) {
        return OstrelCopier::Install(Wx(m_medium), Wx(destination), observer, failures,
                                     &shortcutFailures);
    }

    std::set<std::string> InstalledMedium() const {
        return {"bin/", "bin/foo", "config.xml", "installer.jpg", "Uninstall.exe"};
    }

    TempFolder tmp;
    ScopedEnv m_home{"HOME", (tmp / "home").string()};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", (tmp / "user data").string()};
    ScopedEnv m_dataDirs{"XDG_DATA_DIRS", "relative:" + (tmp / "system data").string() + ":/usr"};
    fs::path userMenu = tmp / "user data/applications";
    fs::path systemMenu = tmp / "system data/applications";
    RecordingObserver observer;
    CopyFailures failures;
    CopyFailures shortcutFailures;

  private:
    fs::path m_previous, m_medium;
};

}  // namespace

TEST(InstallFolder, AppendsTheNameAfterOneSeparator) {
    const struct {
        const char* destination;
        const char* appName;
        const char* installFolder;
    } cases[] = {
        {"/opt", "Foo", "/opt/Foo/"},
        {"/opt/", "Foo", "/opt/Foo/"},
        {"/", "Foo", "/Foo/"},
        {"C:\\", "Foo", "C:\\/Foo/"},
        {"/opt", "", "/opt/"},
        {"/opt/", "", "/opt/"},
        {"/opt", "A/B", "/opt/A/B/"},
        {"", "Foo", "/Foo/"},
        {"/opt/日本", "Ünï", "/opt/日本/Ünï/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OstrelCopier::InstallFolder(wxString::FromUTF8(c.destination),
                                              wxString::FromUTF8(c.appName)),
                  wxString::FromUTF8(c.installFolder))
            << c.destination << " + " << c.appName;
    }
    EXPECT_EQ(OstrelCopier::ProgramPath("/opt/Foo/", "bin/foo"), "/opt/Foo/bin/foo");
    EXPECT_EQ(OstrelCopier::ProgramPath("/opt/Foo/", ""), "/opt/Foo/");
}

TEST(InstallFolder, TheEngineCanBeCreatedByName) {
    wxObject* object = wxCreateDynamicObject("OstrelCopier");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(wxCLASSINFO(OstrelCopier)));
    EXPECT_STREQ(object->GetClassInfo()->GetBaseClassName1(), wxT("wxObject"));
    EXPECT_EQ(object->GetClassInfo()->GetBaseClassName2(), nullptr);
    delete object;
}

TEST_F(InstallTest, InstallsTheTreeAndTheFourShortcuts) {
    Medium("Foo Äpp 日本", "bin/foo", "Foo Tools/Süb Folder");
    ASSERT_TRUE(Install(tmp / "apps"));

    const fs::path installed = tmp / "apps/Foo Äpp 日本";
    EXPECT_EQ(TreeOf(installed), InstalledMedium());
    EXPECT_EQ(ReadFile(installed / "installer.jpg"), "\xff\xd8\xff jpeg");
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(observer.events, (std::vector<std::string>{"install-begin", "begin 4", "progress 0",
                                                         "progress 4", "end", "install-end"}));

    for (const fs::path& menu : {userMenu, systemMenu}) {
        SCOPED_TRACE(menu);
        const fs::path folder = menu / "Foo Tools/Süb Folder";
        EXPECT_EQ(TreeOf(folder),
                  (std::set<std::string>{"Foo Äpp 日本.desktop", "Uninstall.desktop"}));
        const std::string program = ReadFile(folder / "Foo Äpp 日本.desktop");
        EXPECT_EQ(program,
                  DesktopEntryText(Wx(installed / "bin/foo"), wxString::FromUTF8("Foo Äpp 日本")));
        EXPECT_NE(program.find("\nPath=" + (installed / "bin").string() + "\n"), std::string::npos);
        const std::string uninstaller = ReadFile(folder / "Uninstall.desktop");
        EXPECT_EQ(uninstaller, DesktopEntryText(Wx(installed / "Uninstall.exe"), "Uninstall"));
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
    fs::create_directories(userMenu / "Foo Tools");
    fs::create_directories(systemMenu / "Foo Tools");
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    const int user = inotify_add_watch(watcher, (userMenu / "Foo Tools").c_str(), IN_MOVED_TO);
    const int system = inotify_add_watch(watcher, (systemMenu / "Foo Tools").c_str(), IN_MOVED_TO);

    ASSERT_TRUE(Install(tmp / "apps"));

    std::vector<std::string> written;
    alignas(inotify_event) char buffer[8192];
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

TEST_F(InstallTest, NoUserMenuFolderMeansFalseAfterTheCopy) {
    Medium("Foo");
    ScopedEnv noDataHome("XDG_DATA_HOME", std::nullopt);
    ScopedEnv noHome("HOME", std::nullopt);

    EXPECT_FALSE(Install(tmp / "apps"));

    EXPECT_EQ(TreeOf(tmp / "apps/Foo"), InstalledMedium());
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

    EXPECT_TRUE(Install(tmp / "apps"));

    EXPECT_EQ(TreeOf(userMenu / "Foo Tools"),
              (std::set<std::string>{"Foo.desktop", "Uninstall.desktop"}));
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(shortcutFailures.empty());
}

// The user's own menu entries that cannot be written are failures with
// their reason; the installed files are not affected.
TEST_F(InstallTest, AUsersMenuThatCannotBeWrittenIsRecorded) {
    Medium("Foo");
    WriteFile(userMenu, "a file where the menu folder should be");

    EXPECT_TRUE(Install(tmp / "apps"));

    EXPECT_EQ(TreeOf(tmp / "apps/Foo"), InstalledMedium());
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(shortcutFailures.size(), 2u);
    EXPECT_EQ(shortcutFailures[0].path, Wx(userMenu / "Foo Tools/Foo.desktop"));
    EXPECT_EQ(shortcutFailures[1].path, Wx(userMenu / "Foo Tools/Uninstall.desktop"));
    EXPECT_EQ(ErrorText(shortcutFailures[0].error), wxString(strerror(ENOTDIR)));
    EXPECT_EQ(TreeOf(systemMenu / "Foo Tools"),
              (std::set<std::string>{"Foo.desktop", "Uninstall.desktop"}));
}

TEST_F(InstallTest, AnEarlierInstallFolderIsReused) {
    Medium("Foo");
    WriteFile(tmp / "apps/Foo/bin/foo", "old program");
    WriteFile(tmp / "apps/Foo/settings", "kept");

    EXPECT_TRUE(Install(tmp / "apps/"));

    EXPECT_EQ(ReadFile(tmp / "apps/Foo/bin/foo"), "#!/bin/sh\n");
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/settings"), "kept");
    EXPECT_TRUE(failures.empty());
}

TEST_F(InstallTest, AnInstallFolderThatCannotBeMadeIsRecordedFirst) {
    Medium("Foo");
    WriteFile(tmp / "a file", "");
    failures.push_back({"earlier", Error::System(Error::Operation::Open, ENOENT)});

    EXPECT_TRUE(Install(tmp / "a file"));

    ASSERT_EQ(failures.size(), 6u);
    EXPECT_EQ(failures[0].path, "earlier");
    EXPECT_EQ(failures[1].path, Wx(tmp / "a file/Foo/"));
    EXPECT_EQ(failures[1].error, Error::System(Error::Operation::MakeFolder, ENOTDIR));
    for (std::size_t i = 2; i < failures.size(); ++i) {
        EXPECT_TRUE(failures[i].path.StartsWith(Wx(tmp / "a file/Foo/"))) << failures[i].path;
    }
}

// The installed copy run again into the same destination: the medium is
// the install folder and every file is its own target.
TEST_F(InstallTest, InstallingAFolderIntoItselfLosesNothing) {
    Medium("Foo", "bin/foo", "Foo Tools", tmp / "apps/Foo");
    const std::string config = ReadFile(tmp / "apps/Foo/config.xml");

    EXPECT_TRUE(Install(tmp / "apps"));

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/config.xml"), config);
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/bin/foo"), "#!/bin/sh\n");
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/Uninstall.exe"), "uninstall");
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/installer.jpg"), "\xff\xd8\xff jpeg");
    EXPECT_EQ(ReadFile(tmp / "apps/Foo/.hidden"), "not installed");
}
