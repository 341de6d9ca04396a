/*
 * Checks the functions that pick, create and name folders, plus the abrupt process exit, against
 * tables of inputs and expected results. The lookups read environment variables, so each case sets
 * these through ScopedEnv objects before it calls the function. Folder creation runs on real files
 * in a temporary folder. Where the outcome depends on the user's rights, the check runs a second
 * time inside AsNobody and hands its findings back as text.
 */
#include "engine_fixtures.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "platform/program_files.h"
#include "platform/programs_folders.h"
#include "platform/quick_exit.h"

using namespace engine_test;

namespace {
using Env = std::optional<std::string>;
// An absent variable, as opposed to one set to an empty string; the tables below try both and
// expect the same answer.
const Env kUnset = std::nullopt;
}  // namespace

// Only absolute paths count. "rel::/c//:/d" skips the relative and the empty entry, takes "/c//"
// and drops its slashes, which gives "/c/applications". With no absolute entry the shared folder
// falls back to /usr/local/share. The search fails when neither XDG_DATA_HOME nor HOME is
// absolute, even if XDG_DATA_DIRS has a usable entry.
TEST(ProgramsFolders, FollowTheEnvironment) {
    const struct {
        Env dataHome, home, dataDirs;
        bool found;
        const char* user;
        const char* allUsers;
    } cases[] = {
        {"/x/data", "/home/u", "/a:/b", true, "/x/data/applications", "/a/applications"},
        {kUnset, "/home/u", kUnset, true, "/home/u/.local/share/applications",
         "/usr/local/share/applications"},
        {"", "/home/u/", "", true, "/home/u/.local/share/applications",
         "/usr/local/share/applications"},
        {"relative", "/home/u", "rel::/c//:/d", true, "/home/u/.local/share/applications",
         "/c/applications"},
        {"/", "/home/u", "/", true, "/applications", "/applications"},
        {"/data dir/ü", kUnset, "only/relative", true, "/data dir/ü/applications",
         "/usr/local/share/applications"},
        {kUnset, kUnset, "/a", false, "", ""},
        {"", "", "/a", false, "", ""},
        {"relative", "relative", "/a", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dataHome.value_or("(unset)") << " | " << c.home.value_or("(unset)"));
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
        ProgramsFolders folders;
        const Error error = FindProgramsFolders(folders);
        ASSERT_EQ(!error, c.found);
        if (!c.found) {
            // No HOME: nothing the system could say.
            EXPECT_EQ(error, Error::Own(Error::Operation::Find, Error::Reason::NoMenuFolder));
            // The empty strings in the failing rows are fillers, so they are not compared.
            continue;
        }
        EXPECT_EQ(folders.user, wxString::FromUTF8(c.user));
        EXPECT_EQ(folders.allUsers, wxString::FromUTF8(c.allUsers));
    }
}

TEST(ProgramFiles, OptWhenWritableElseTheHomeFolder) {
    if (access("/opt", W_OK) == 0) {
        EXPECT_EQ(ProgramFilesFolder(), "/opt");
    }
    // Someone who may not write to /opt gets a folder of their own.
    const char* const mayWrite = "everyone may write to /opt here";
    const std::string report = AsNobody([&] {
        if (access("/opt", W_OK) == 0) return std::string(mayWrite);
        ScopedEnv home("HOME", "/home/someone/");
        // The slash that ends HOME must not be doubled in the result.
        std::string found =
            Differs("with a HOME", ProgramFilesFolder(), wxString("/home/someone/.local/opt"));
        // Without an absolute HOME the answer is an empty string, not a path relative to the
        // working folder.
        for (const Env& unusable : {kUnset, Env(""), Env("relative")}) {
            ScopedEnv noHome("HOME", unusable);
            found +=
                Differs("HOME " + unusable.value_or("unset"), ProgramFilesFolder(), wxString());
        }
        return found;
    });
    // This must come before the comparison, which would take the message for a failure.
    if (report == mayWrite) GTEST_SKIP() << mayWrite;
    EXPECT_EQ(report, "");
}

TEST(Folders, MakeFolderCreatesOneLevelOnly) {
    TempFolder tmp;
    using Operation = Error::Operation;
    EXPECT_FALSE(MakeFolder(Wx(tmp / "one")));
    // The mode is left to the umask: with 022, 0777 becomes 0755.
    EXPECT_EQ(static_cast<mode_t>(fs::status(tmp / "one").permissions()), 0777 & ~CurrentUmask());
    // A folder that exists is an error here, whereas MakeFolderTree accepts it.
    EXPECT_EQ(MakeFolder(Wx(tmp / "one")), Error::System(Operation::MakeFolder, EEXIST));
    EXPECT_EQ(MakeFolder(Wx(tmp / "two/three")), Error::System(Operation::MakeFolder, ENOENT));
    EXPECT_FALSE(fs::exists(tmp / "two"));
    EXPECT_EQ(MakeFolder(""), Error::System(Operation::MakeFolder, ENOENT));
}

// The cases share one folder and run in order: the second "a/b/c" finds what the first one made.
TEST(Folders, MakeFolderTreeCreatesEveryMissingLevel) {
    TempFolder tmp;
    WriteFile(tmp / "file", "f");
    const struct {
        fs::path path;
        bool made;
    } cases[] = {
        {tmp / "a/b/c", true},       {tmp / "a/b/c", true},  // existing
        {tmp / "a/x y/ñ/", true},    {tmp / "a//b2///c2", true},
        {tmp / "file/below", false}, {tmp / "file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Error error = MakeFolderTree(Wx(c.path));
        EXPECT_EQ(!error, c.made) << ErrorText(error);
        EXPECT_EQ(FolderExists(Wx(c.path)), c.made);
        if (error) {
            // Both failing rows expect ENOTDIR, also the one where the file itself is the last
            // level.
            EXPECT_EQ(error, Error::System(Error::Operation::MakeFolder, ENOTDIR));
        }
    }
    EXPECT_EQ(ReadFile(tmp / "file"), "f");
}

// Only "/" counts as a separator, so "C:\" still gets one, and an empty path becomes "/".
TEST(PathSeparator, AppendedOnlyWhenMissing) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/opt", "/opt/"}, {"/opt/", "/opt/"}, {"/", "/"}, {"", "/"}, {"C:\\", "C:\\/"},
    };
    EXPECT_EQ(PathSeparator(), wxT('/'));
    for (const auto& c : cases) EXPECT_EQ(WithTrailingSeparator(c.path), c.expected) << c.path;
}

TEST(QuickExit, EndsTheProcessWithStatusMinusOne) {
    // The system keeps the low eight bits of an exit status, so -1 arrives as 255. EXPECT_EXIT
    // runs the call in a child process, which lets the test program go on.
    EXPECT_EXIT(QuickExitFailure(), testing::ExitedWithCode(255), "");
}
