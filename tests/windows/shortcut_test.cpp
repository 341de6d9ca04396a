/*
 * Writes real .lnk files through WriteShortcut and PlaceShortcuts and reads them back with
 * ReadLink, so that what is compared is what the shell stored. The first test calls WriteShortcut
 * on paths in a temporary folder. The other two call PlaceShortcuts, which finds its folders
 * through the registry, so they first build a StartMenus and then point both root keys at it with
 * RootOverride. ReadLink creates COM objects, so COM must already be set up on the thread that
 * runs the tests.
 */
#include "platform/shortcut.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "install/shortcut_step.h"
#include "windows_fixtures.h"

using namespace windows_test;

namespace {

// Relative to a root key: the same path serves below the user's key and the machine's.
const wchar_t* const kShellFolders =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// What ReadLink fills in. It is meaningful only after ReadLink returned true: a file that does not
// load leaves the old contents here.
struct Link {
    std::wstring target;
    std::wstring folder;
    std::wstring description;
};

// Reads a link back through the shell's own interfaces.
bool ReadLink(const fs::path& path, Link& link) {
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink)))) {
        return false;
    }
    IPersistFile* file = nullptr;
    // The order matters: `file` is another interface of the same link object, so loading through
    // it is what gives `shellLink` its values.
    bool ok =
        SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(path.c_str(), STGM_READ));
    if (ok) {
        wchar_t text[INFOTIPSIZE] = L"";
        // The raw path is the target as stored, with any environment variables left unexpanded.
        // Only this call decides the result; the two below may fail unnoticed.
        ok = SUCCEEDED(shellLink->GetPath(text, INFOTIPSIZE, nullptr, SLGP_RAWPATH));
        link.target = text;
        // Emptied before each further call, so that one which writes nothing yields an empty field
        // and not the previous field's text.
        text[0] = L'\0';
        shellLink->GetWorkingDirectory(text, INFOTIPSIZE);
        link.folder = text;
        text[0] = L'\0';
        shellLink->GetDescription(text, INFOTIPSIZE);
        link.description = text;
    }
    // Still null when QueryInterface failed.
    if (file) file->Release();
    shellLink->Release();
    return ok;
}

// Startup folders inside `root`, as the registry names them.
struct StartMenus {
    // Only registry values are written; none of the folders they name is made on the disk. A side
    // left out keeps an empty key, with no "Shell Folders" below it.
    StartMenus(const fs::path& root, bool withUser, bool withAllUsers) {
        if (withUser) {
            SetText(user.Sub(kShellFolders), L"Startup",
                    (root / L"Users\\ü\\Start Menu\\Programs\\StartUp").wstring());
        }
        if (withAllUsers) {
            SetText(machine.Sub(kShellFolders), L"Common Startup",
                    (root / L"ProgramData\\Start Menu\\Programs\\StartUp").wstring());
        }
    }
    TestKey user;
    TestKey machine;
};

}  // namespace

TEST(Shortcut, RoundTripsThroughTheShell) {
    TempFolder tmp;
    // Targets as the installation leaves them: files that exist.
    const struct {
        const char* target;
        const char* link;
        const char* description;
        const char* folder;
    } cases[] = {
        {"Apps\\Foo\\bin\\foo.exe", "Foo", "Foo", "Apps\\Foo\\bin"},
        // Wine keeps a link's target in the ANSI code page: characters outside
        // it are proven in the link's name and description only.
        {"Programme\\Tern Clock ü é\\run me.exe", "Tern Clock ü 日本", "Tern Clock ü 日本",
         "Programme\\Tern Clock ü é"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        WriteFile(tmp / c.target, "x");
        const wxString target = Wx(tmp / c.target);
        const fs::path link = tmp / c.link;
        const Error error = WriteShortcut(
            target, Wx(link), ShortcutLabel{wxString::FromUTF8(c.description), {}, {}, {}});
        ASSERT_FALSE(error) << ErrorText(error);
        Link read;
        // WriteShortcut is given the link's path without an extension: "Foo" is read back as
        // "Foo.lnk".
        ASSERT_TRUE(ReadLink(link.wstring() + L".lnk", read));
        EXPECT_EQ(wxString(read.target), target);
        EXPECT_EQ(wxString(read.folder), Wx(tmp / c.folder));
        EXPECT_EQ(wxString(read.description), wxString::FromUTF8(c.description));
    }
    // The folder "missing" does not exist, and WriteShortcut is expected to report that, not to
    // make the folder.
    const Error error =
        WriteShortcut("C:\\a.exe", Wx(tmp / "missing\\a"), ShortcutLabel{"a", {}, {}, {}});
    EXPECT_TRUE(error);
    EXPECT_EQ(error.During(), Error::Operation::Place);
    EXPECT_FALSE(ErrorText(error).empty());
}

// The example of the installation: a shortcut folder of two levels in both
// programs folders, each holding the program's and the uninstaller's links,
// the uninstaller's described in the person's language.
TEST(Shortcut, FourLinksInBothProgramsFolders) {
    TempFolder tmp;
    StartMenus menus(tmp.path(), true, true);
    // Declared after `menus` on purpose. The test keys are made and deleted below
    // HKEY_CURRENT_USER, so the override must begin after the one and end before the other.
    const RootOverride cu(HKEY_CURRENT_USER, menus.user.get());
    const RootOverride lm(HKEY_LOCAL_MACHINE, menus.machine.get());
    // Without both overrides the links would go into the real Start menus of the machine running
    // the test.
    ASSERT_TRUE(cu.ok() && lm.ok());

    const fs::path apps = tmp / "Apps\\Foo ü";
    const wxString installFolder = WxFolder(apps);
    const wxString program = installFolder + "bin\\foo.exe";
    CopyFailures failures;
    const ShortcutLabel uninstaller{wxString::FromUTF8("Foo ü deinstallieren"),
                                    wxString::FromUTF8("Uninstall Foo ü"),
                                    {{"de", wxString::FromUTF8("Foo ü deinstallieren")}},
                                    {}};
    PlaceShortcuts(installFolder, program, wxString::FromUTF8("Foo ü"),
                   wxString::FromUTF8("Foo Tools\\日本"), failures, uninstaller);
    EXPECT_TRUE(failures.empty());

    // The registry names the StartUp folders, but the links belong one level up:
    // "...\Programs\StartUp" gives "...\Programs".
    for (const char* programs :
         {"Users\\ü\\Start Menu\\Programs", "ProgramData\\Start Menu\\Programs"}) {
        SCOPED_TRACE(programs);
        const fs::path folder = tmp / programs / Utf8("Foo Tools\\日本");
        EXPECT_EQ(TreeOf(folder), (std::set<std::string>{"Foo ü.lnk", "Uninstall.lnk"}));
        Link link;
        ASSERT_TRUE(ReadLink(folder / Utf8("Foo ü.lnk"), link));
        EXPECT_EQ(wxString(link.target), program);
        EXPECT_EQ(wxString(link.folder), installFolder + "bin");
        EXPECT_EQ(wxString(link.description), wxString::FromUTF8("Foo ü"));
        ASSERT_TRUE(ReadLink(folder / "Uninstall.lnk", link));
        EXPECT_EQ(wxString(link.target), installFolder + "Uninstall.exe");
        // The working folder comes without a trailing separator, unlike `installFolder`, hence
        // `apps` here.
        EXPECT_EQ(wxString(link.folder), Wx(apps));
        EXPECT_EQ(wxString(link.description), wxString::FromUTF8("Foo ü deinstallieren"));
    }
}

TEST(Shortcut, AMissingKeyMakesNothing) {
    for (const bool withUser : {false, true}) {
        SCOPED_TRACE(withUser ? "no all users' key" : "no user's key");
        TempFolder tmp;
        // Exactly one of the two keys is filled in each round.
        StartMenus menus(tmp.path(), withUser, !withUser);
        const RootOverride cu(HKEY_CURRENT_USER, menus.user.get());
        const RootOverride lm(HKEY_LOCAL_MACHINE, menus.machine.get());
        ASSERT_TRUE(cu.ok() && lm.ok());
        CopyFailures failures;
        PlaceShortcuts(WxFolder(tmp / "Apps\\Foo"), Wx(tmp / "Apps\\Foo\\foo.exe"), "Foo",
                       "Foo Tools", failures);
        // Nothing is made below the key that is present either: one missing key stops both sides.
        EXPECT_EQ(TreeOf(tmp.path()), std::set<std::string>{});
        // An assertion that ends the test, since failures[0] is read next.
        ASSERT_EQ(failures.size(), 2u);
        // The registry's own reason.
        EXPECT_EQ(failures[0].error, Error::System(Error::Operation::Find, ERROR_FILE_NOT_FOUND));
    }
}
