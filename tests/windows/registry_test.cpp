/*
 * Checks the registry reader and two folder lookups against real registry keys. The first test
 * hands ReadRegistryText a scratch key under HKEY_CURRENT_USER by name. The lookups take no key,
 * so the other tests fill scratch keys first, then lay RootOverride objects over the predefined
 * roots and call FindProgramsFolders or ProgramFilesFolder while those are in scope. In these two
 * tests each table row gets new keys, so no value carries over to the next row.
 */
#include "windows/registry.h"

#include "platform/program_files.h"
#include "platform/programs_folders.h"
#include "windows_fixtures.h"

using namespace windows_test;

namespace {
// Relative to a root: the same path is used under both scratch keys, with Startup below the user's
// and Common Startup below the machine's.
const wchar_t* const kShellFolders =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t* const kCurrentVersion = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
}  // namespace

TEST(RegistryText, ReadsTextOnlyAndExpandsWhatAsksForIt) {
    TestKey key;
    // Must be set before the read, since %OSTREL_TEST_ROOT%\Start Menu is expected back as
    // D:\Räume\Start Menu.
    SetEnvironmentVariableW(L"OSTREL_TEST_ROOT", L"D:\\Räume");
    // 3 + 600 + 8 = 611 characters, well over MAX_PATH (260), so a reader with a fixed buffer of
    // that size would fail here.
    const std::wstring longText = L"C:\\" + std::wstring(600, L'x') + L"\\Startup";
    SetText(key.get(), L"plain", L"C:\\Program Files");
    SetText(key.get(), L"wide", L"C:\\Programme\\日本語 ü");
    SetText(key.get(), L"long", longText);
    SetText(key.get(), L"expand", L"%OSTREL_TEST_ROOT%\\Start Menu", REG_EXPAND_SZ);
    SetText(key.get(), L"empty", L"");
    SetText(key.get(), L"multi", L"C:\\a", REG_MULTI_SZ);
    const DWORD number = 42;
    RegSetValueExW(key.get(), L"number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    // Stored without its terminating NUL, as some writers do.
    const std::wstring bare = L"C:\\Bare";
    // The size counts 7 characters, 14 bytes, and leaves the NUL out; a reader that relies on the
    // data to end itself would run past it.
    RegSetValueExW(key.get(), L"unterminated", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(bare.c_str()),
                   static_cast<DWORD>(bare.size() * sizeof(wchar_t)));

    // The system's code says why a value is not there; ours why it is no text.
    const struct {
        const wchar_t* name;
        long code;
        std::wstring text;
    } cases[] = {
        {L"plain", ERROR_SUCCESS, L"C:\\Program Files"},
        {L"wide", ERROR_SUCCESS, L"C:\\Programme\\日本語 ü"},
        {L"long", ERROR_SUCCESS, longText},
        {L"expand", ERROR_SUCCESS, L"D:\\Räume\\Start Menu"},
        {L"unterminated", ERROR_SUCCESS, L"C:\\Bare"},
        {L"empty", ERROR_INVALID_DATA, L""},
        {L"multi", ERROR_INVALID_DATA, L""},
        {L"number", ERROR_INVALID_DATA, L""},
        {L"missing", ERROR_FILE_NOT_FOUND, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.name));
        // A marker that shows whether a failed read leaves the caller's string alone; the rows
        // with an error code therefore never use their own text.
        std::wstring text = L"untouched";
        EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, key.name().c_str(), c.name, text), c.code);
        EXPECT_EQ(text, c.code == ERROR_SUCCESS ? c.text : L"untouched");
    }
    std::wstring text;
    EXPECT_EQ(
        ReadRegistryText(HKEY_CURRENT_USER, (key.name() + L"\\nokey").c_str(), L"plain", text),
        ERROR_FILE_NOT_FOUND);
}

// The lookups read fixed keys of the two roots; each case points the roots
// at keys of its own.
TEST(ProgramsFolders, ParentsOfTheTwoStartupFolders) {
    // Both folders must be found for success: one missing key, or a path with no backslash to cut
    // at, fails the whole lookup. Otherwise the last level is dropped, so C:\All\Programs\StartUp
    // gives C:\All\Programs.
    const struct {
        const char* label;
        const wchar_t* startup;  // nullptr: the key is missing
        DWORD startupType;
        const wchar_t* commonStartup;
        bool found;
        const wchar_t* user;
        const wchar_t* allUsers;
    } cases[] = {
        {"both", L"C:\\Users\\ü\\Start Menu\\Programs\\StartUp", REG_SZ,
         L"C:\\ProgramData\\Start Menu\\Programs\\StartUp", true,
         L"C:\\Users\\ü\\Start Menu\\Programs", L"C:\\ProgramData\\Start Menu\\Programs"},
        {"expandable", L"%OSTREL_TEST_ROOT%\\Programs\\StartUp", REG_EXPAND_SZ,
         L"C:\\All\\Programs\\StartUp", true, L"D:\\Räume\\Programs", L"C:\\All\\Programs"},
        {"no user key", nullptr, REG_SZ, L"C:\\All\\Programs\\StartUp", false, L"", L""},
        {"no all-users key", L"C:\\U\\Programs\\StartUp", REG_SZ, nullptr, false, L"", L""},
        {"no backslash", L"StartUp", REG_SZ, L"C:\\All\\Programs\\StartUp", false, L"", L""},
    };
    SetEnvironmentVariableW(L"OSTREL_TEST_ROOT", L"D:\\Räume");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestKey user;
        TestKey machine;
        if (c.startup) SetText(user.Sub(kShellFolders), L"Startup", c.startup, c.startupType);
        if (c.commonStartup) {
            SetText(machine.Sub(kShellFolders), L"Common Startup", c.commonStartup);
        }
        // Declared after the keys, so the overrides are destroyed before the keys they point at.
        // The values are written first, through the keys' own handles.
        const RootOverride cu(HKEY_CURRENT_USER, user.get());
        const RootOverride lm(HKEY_LOCAL_MACHINE, machine.get());
        // Without both overrides the lookup would read the real roots and the row would prove
        // nothing.
        ASSERT_TRUE(cu.ok() && lm.ok());
        ProgramsFolders folders;
        const Error error = FindProgramsFolders(folders);
        ASSERT_EQ(!error, c.found) << ErrorText(error).utf8_string();
        if (!c.found) continue;
        EXPECT_EQ(folders.user, wxString(c.user));
        EXPECT_EQ(folders.allUsers, wxString(c.allUsers));
    }
}

// Without administrator rights a setup program cannot make folders in
// Program Files: the default is then the user's own programs folder.
TEST(ProgramFiles, TheRegistryValueWhereAFolderCanBeMadeElseTheUsersOwn) {
    wchar_t local[MAX_PATH] = L"";
    ASSERT_NE(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
    const wxString own = wxString(local) + "\\Programs";

    TempFolder tmp;
    WriteFile(tmp / "a file", "x");
    const struct {
        const char* label;
        std::wstring value;  // empty: no value
        bool usable;
    } cases[] = {
        {"a folder that takes new folders", (tmp / "Programme ü").wstring(), true},
        {"a folder that does not exist", (tmp / "missing").wstring(), false},
        {"a file", (tmp / "a file").wstring(), false},
        {"no value", L"", false},
    };
    fs::create_directories(tmp / "Programme ü");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestKey machine;
        // Opened even for the row with no value, so that row tests a missing value under an
        // existing key.
        const HKEY version = machine.Sub(kCurrentVersion);
        if (!c.value.empty()) SetText(version, L"ProgramFilesDir", c.value);
        const RootOverride lm(HKEY_LOCAL_MACHINE, machine.get());
        ASSERT_TRUE(lm.ok());
        const wxString folder = ProgramFilesFolder();
        if (c.usable) {
            EXPECT_EQ(folder, wxString(c.value));
        } else {
            EXPECT_TRUE(folder.IsSameAs(own, false)) << folder;
        }
    }
    // The trial folder is gone again.
    EXPECT_EQ(TreeOf(tmp.path()), (std::set<std::string>{"Programme ü/", "a file"}));

    // Wine's own value: its Program Files take new folders.
    std::wstring real;
    // The overrides ended with each pass of the loop, so this reads the real HKEY_LOCAL_MACHINE
    // again.
    ASSERT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, kCurrentVersion, L"ProgramFilesDir", real),
              ERROR_SUCCESS);
    EXPECT_EQ(ProgramFilesFolder(), wxString(real));
}
