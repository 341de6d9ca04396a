// The uninstaller's engine on real installed copies laid out as the wizard
// lays them out, with real menu entries: what goes, what stays, and that
// nothing outside the folder is touched whatever links it holds.

#include <gtest/gtest.h>
#include <signal.h>

#include "engine_fixtures.h"
#include "probe_installation.h"
#include "uninstall/installed_copy.h"
#include "uninstall/uninstaller.h"

using namespace engine_test;

namespace {

const char* const kApp = kProbeApp;

// Records what the engine reported.
class Recorder : public UninstallObserver {
  public:
    void OnListedFile(const std::string& path, ListedFileState state) override {
        files.emplace_back(path, state);
    }
    void OnShortcutRemoved(const wxString& path) override { shortcuts.push_back(path); }
    std::vector<std::pair<std::string, ListedFileState>> files;
    std::vector<wxString> shortcuts;
};

// The menus of a user of their own, in the test's folder.
struct Menus {
    explicit Menus(const TempFolder& tmp)
        : user(tmp / "home/applications"),
          allUsers(tmp / "share/applications"),
          dataHome("XDG_DATA_HOME", (tmp / "home").string()),
          dataDirs("XDG_DATA_DIRS", (tmp / "share").string()) {}
    fs::path user;
    fs::path allUsers;
    ScopedEnv dataHome;
    ScopedEnv dataDirs;
};

fs::path Install(const fs::path& destination) { return InstallProbeCopy(destination); }

struct Outcome {
    UninstallResult result;
    Recorder recorder;
};

Outcome RunUninstaller(const fs::path& folder) {
    UninstallPreparation ready = PrepareUninstall(WxFolder(folder), {});
    EXPECT_FALSE(ready.refusal) << static_cast<int>(ready.refusal.why);
    Outcome outcome;
    if (!ready.refusal) outcome.result = Uninstall(ready.plan, *ready.tree, outcome.recorder);
    return outcome;
}

std::vector<std::string> Texts(const std::vector<wxString>& texts) {
    std::vector<std::string> out;
    for (const wxString& text : texts) out.push_back(text.utf8_string());
    return out;
}

}  // namespace

TEST(Uninstall, RemovesTheInstallationAndItsMenuEntries) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder = Install(tmp / "dest");
    ASSERT_TRUE(fs::exists(menus.user / "Probe Vendor/Tools/Probe App.desktop"));
    ASSERT_TRUE(fs::exists(menus.allUsers / "Probe Vendor/Tools/Uninstall.desktop"));

    const Outcome outcome = RunUninstaller(folder);
    EXPECT_TRUE(outcome.result.folderRemoved);
    EXPECT_TRUE(outcome.result.kept.empty()) << testing::PrintToString(Texts(outcome.result.kept));
    EXPECT_TRUE(outcome.result.failures.empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(tmp / "dest"));
    // The menu folders' own levels go with them; the menus stay.
    EXPECT_EQ(TreeOf(menus.user), std::set<std::string>{});
    EXPECT_EQ(TreeOf(menus.allUsers), std::set<std::string>{});
    EXPECT_TRUE(fs::is_directory(menus.user));
    EXPECT_EQ(outcome.recorder.shortcuts.size(), 4u);
    // What a second run needs goes last, the uninstaller the very last.
    ASSERT_EQ(outcome.recorder.files.size(), 5u);
    EXPECT_EQ(outcome.recorder.files[3].first, "config.xml");
    EXPECT_EQ(outcome.recorder.files[4].first, "Uninstall.exe");
}

// What the person added or changed stays, and is named; so do the folders
// that hold it.
TEST(Uninstall, KeepsAndNamesFilesAddedOrChanged) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder = Install(tmp / "dest");
    WriteFile(folder / "data/readme.txt", "my own notes");
    WriteFile(folder / "deep/a/settings.ini", "mine");
    fs::permissions(folder / "bin/probe", fs::perms::owner_read);  // read-only still goes

    const Outcome outcome = RunUninstaller(folder);
    EXPECT_EQ(Texts(outcome.result.kept),
              (std::vector<std::string>{"data/readme.txt", "deep/a/settings.ini"}));
    EXPECT_TRUE(outcome.result.failures.empty());
    EXPECT_FALSE(outcome.result.folderRemoved);
    EXPECT_EQ(TreeOf(folder), (std::set<std::string>{"data/", "data/readme.txt", "deep/", "deep/a/",
                                                     "deep/a/settings.ini"}));
    EXPECT_EQ(ReadFile(folder / "data/readme.txt"), "my own notes");
    EXPECT_EQ(TreeOf(menus.user), std::set<std::string>{});
}

// A folder or a file of the installation replaced by a link to one outside
// that holds files of the listed names and contents: the link is kept and
// named, and nothing it leads to is touched.
TEST(Uninstall, NeverFollowsALinkOutOfTheFolder) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder = Install(tmp / "dest");
    const fs::path outside = tmp / "outside";
    WriteFile(outside / "readme.txt", "read me");
    WriteFile(outside / "b/c.txt", "deep");
    WriteFile(outside / "probe", "probe program");
    fs::remove_all(folder / "data");
    fs::create_directory_symlink(outside, folder / "data");
    fs::remove_all(folder / "deep/a");
    fs::create_directory_symlink(outside, folder / "deep/a");
    fs::remove(folder / "bin/probe");
    fs::create_symlink(outside / "probe", folder / "bin/probe");

    const Outcome outcome = RunUninstaller(folder);
    EXPECT_EQ(Texts(outcome.result.kept),
              (std::vector<std::string>{"bin/probe", "data", "deep/a"}));
    EXPECT_EQ(TreeOf(outside), (std::set<std::string>{"b/", "b/c.txt", "probe", "readme.txt"}));
    EXPECT_EQ(ReadFile(outside / "readme.txt"), "read me");
    EXPECT_EQ(ReadFile(outside / "b/c.txt"), "deep");
    EXPECT_EQ(ReadFile(outside / "probe"), "probe program");
    EXPECT_FALSE(fs::exists(folder / "config.xml"));
}

// A disk mounted inside the folder, over a folder of the installation, with
// files of the listed names and contents: not the installation's.
TEST(Uninstall, NeverCrossesIntoAnotherFileSystem) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder = Install(tmp / "dest");
    SmallTmpfs disk(folder / "data", "1m");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    WriteFile(folder / "data/readme.txt", "read me");

    const Outcome outcome = RunUninstaller(folder);
    EXPECT_EQ(Texts(outcome.result.kept), std::vector<std::string>{"data/"});
    EXPECT_EQ(ReadFile(folder / "data/readme.txt"), "read me");
    EXPECT_FALSE(fs::exists(folder / "config.xml"));
}

// Entries of another copy of the application (another destination) lead
// elsewhere and stay, as do other entries in the same menu folder.
TEST(Uninstall, RemovesOnlyMenuEntriesThatLeadIntoItsFolder) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder = Install(tmp / "dest");
    const fs::path other = Install(tmp / "other dest");  // its entries replace the first's
    WriteFile(menus.user / "Probe Vendor/Tools/Other.desktop", "[Desktop Entry]\n");

    const Outcome outcome = RunUninstaller(folder);
    EXPECT_TRUE(outcome.recorder.shortcuts.empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(TreeOf(menus.user / "Probe Vendor/Tools"),
              (std::set<std::string>{"Other.desktop", "Probe App.desktop", "Uninstall.desktop"}));
    EXPECT_EQ(TreeOf(menus.allUsers / "Probe Vendor/Tools"),
              (std::set<std::string>{"Probe App.desktop", "Uninstall.desktop"}));
    EXPECT_TRUE(fs::exists(other / "Uninstall.exe"));
}

// Installed in German, removed by someone reading English: the folder is
// named by the German AppName and the entries are in the German menu folder.
TEST(Uninstall, FindsAnInstallationMadeInAnotherLanguage) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder =
        InstallProbeCopy(tmp / "dest", "languages", "Sonde", "Sonden-Hersteller/Werkzeuge");
    ASSERT_TRUE(fs::exists(menus.user / "Sonden-Hersteller/Werkzeuge/Sonde.desktop"));

    const Outcome outcome = RunUninstaller(folder);
    EXPECT_TRUE(outcome.result.folderRemoved);
    EXPECT_EQ(outcome.recorder.shortcuts.size(), 4u);
    EXPECT_EQ(TreeOf(menus.user), std::set<std::string>{});
}

// A run killed part-way (in a child process, after two files) leaves a
// copy that a second run finishes.
TEST(Uninstall, ASecondRunFinishesWhatAKilledOneBegan) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder = Install(tmp / "dest");
    const std::string report = InChild([&] {
        class Killer : public UninstallObserver {
            int m_seen = 0;
            void OnListedFile(const std::string&, ListedFileState) override {
                if (++m_seen == 2) kill(getpid(), SIGKILL);
            }
        } killer;
        UninstallPreparation ready = PrepareUninstall(WxFolder(folder), {});
        if (ready.refusal) return std::string("refused");
        Uninstall(ready.plan, *ready.tree, killer);
        return std::string("not killed");
    });
    ASSERT_NE(report.find("signal 9"), std::string::npos) << report;
    ASSERT_TRUE(fs::exists(folder / "Uninstall.exe"));
    ASSERT_TRUE(fs::exists(menus.user / "Probe Vendor/Tools/Uninstall.desktop"));

    const Outcome outcome = RunUninstaller(folder);
    EXPECT_TRUE(outcome.result.folderRemoved);
    EXPECT_TRUE(outcome.result.failures.empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(TreeOf(menus.user), std::set<std::string>{});
}

namespace {
// Every folder at and below `root` made read-only (`writable` false) or
// writable again for its owner.
void SetFoldersWritable(const fs::path& root, bool writable) {
    const auto mode =
        writable ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                       fs::perms::others_read | fs::perms::others_exec
                 : fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(root, mode);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), mode);
    }
}
}  // namespace

// Someone who may not write the folder: every listed file is reported
// with the system's reason, not as kept, and nothing is lost. As root the
// uninstaller runs as nobody; as anyone else the folders are read-only to
// their owner, the runner.
TEST(Uninstall, ReportsWhatItMayNotRemove) {
    TempFolder tmp;
    Menus menus(tmp);
    const fs::path folder = Install(tmp / "dest");
    fs::permissions(tmp.path(), fs::perms::all);  // reachable by anyone
    const std::set<std::string> before = TreeOf(folder);
    for (const fs::path& root : {folder, menus.user, menus.allUsers}) {
        if (fs::exists(root)) SetFoldersWritable(root, false);
    }
    const std::string report = AsNobody([&] {
        UninstallPreparation ready = PrepareUninstall(WxFolder(folder), {});
        if (ready.refusal) return std::string("refused");
        Recorder recorder;
        const UninstallResult result = Uninstall(ready.plan, *ready.tree, recorder);
        std::string lines;
        for (const CopyFailure& failure : result.failures) {
            lines += failure.path.utf8_string() + ": " +
                     (failure.error.Is(EACCES) ? "EACCES" : "?") + "\n";
        }
        lines += Differs("kept", Texts(result.kept), std::vector<std::string>{});
        return lines;
    });
    EXPECT_NE(report.find("bin/probe: EACCES\n"), std::string::npos) << report;
    EXPECT_NE(report.find("config.xml: EACCES\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Probe App.desktop: EACCES\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("kept"), std::string::npos) << report;
    EXPECT_EQ(TreeOf(folder), before);
    for (const fs::path& root : {folder, menus.user, menus.allUsers}) {
        if (fs::exists(root)) SetFoldersWritable(root, true);
    }
}

// A folder the uninstaller must not touch is refused before anything goes.
TEST(Uninstall, RefusesWhatIsNotAnInstalledCopy) {
    using Why = UninstallRefusal::Why;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        Why why;
        const char* folderName;
    } cases[] = {
        {"no list", [](const fs::path& f) { fs::remove(f / "SHA256SUMS"); }, Why::ListMissing,
         kApp},
        {"a path that climbs out",
         [](const fs::path& f) {
             std::ofstream(f / "SHA256SUMS", std::ios::app)
                 << std::string(64, '0') << "  data/../../outside/x\n";
         },
         Why::ListMalformed, kApp},
        {"an absolute path",
         [](const fs::path& f) {
             std::ofstream(f / "SHA256SUMS", std::ios::app) << std::string(64, '0') << "  /etc/x\n";
         },
         Why::ListMalformed, kApp},
        {"no config.xml", [](const fs::path& f) { fs::remove(f / "config.xml"); },
         Why::ConfigRefused, kApp},
        {"a config.xml the wizard refuses",
         [](const fs::path& f) { WriteFile(f / "config.xml", "<setup/>"); }, Why::ConfigRefused,
         kApp},
        {"a folder named otherwise", [](const fs::path&) {}, Why::NotNamedAfterApp, "medium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        Menus menus(tmp);
        fs::path folder = Install(tmp / "dest");
        if (std::string(c.folderName) != kApp) {
            fs::rename(folder, tmp / "dest" / c.folderName);
            folder = tmp / "dest" / c.folderName;
        }
        c.spoil(folder);
        const std::set<std::string> before = TreeOf(folder);
        const UninstallPreparation ready = PrepareUninstall(WxFolder(folder), {});
        EXPECT_EQ(ready.refusal.why, c.why);
        EXPECT_EQ(TreeOf(folder), before);
    }
}

// A medium mounted at a folder named after the application (a stick
// labelled so) is a file system's root: never an installed copy.
TEST(Uninstall, RefusesAFileSystemsRoot) {
    TempFolder tmp;
    Menus menus(tmp);
    SmallTmpfs stick(tmp / "media" / kApp, "4m");
    if (!stick.mounted()) GTEST_SKIP() << stick.why();
    const fs::path source = Install(tmp / "dest");
    for (const auto& entry : fs::directory_iterator(source)) {
        fs::copy(entry.path(), tmp / "media" / kApp / entry.path().filename(),
                 fs::copy_options::recursive);
    }
    const UninstallPreparation ready = PrepareUninstall(WxFolder(tmp / "media" / kApp), {});
    EXPECT_EQ(ready.refusal.why, UninstallRefusal::Why::OnMedium);
}
