/*
 * Runs folder making, listing, single-file copying and the copying of a whole tree on real files,
 * each test in a temporary folder of its own. An Error is true when something failed, so success
 * reads as EXPECT_FALSE, and expected failures are compared with both the operation and the
 * system's code. The copy tests also look for temporary files left behind, after failures as well
 * as successes.
 */
#include "install/ostrel_copier.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "system/temporary_name.h"
#include "windows_fixtures.h"

using namespace windows_test;

namespace {

// ASSERT_TRUE returns from this helper only: the test is marked as failed but carries on.
void SetAttributes(const fs::path& path, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes)) << path.u8string();
}

// Cuts the root off by its length, so listed paths must begin with exactly the text WxFolder
// gives. The order is left as it came, because the listing test checks it.
std::vector<std::string> Listed(const fs::path& root, std::vector<ListingError>* errors = nullptr) {
    const wxArrayString files = ListedPaths(WxFolder(root), errors);
    std::vector<std::string> relative;
    for (const wxString& file : files) {
        relative.push_back(file.Mid(WxFolder(root).length()).utf8_str().data());
    }
    return relative;
}

// TreeOf ends a folder's entry with a slash, which leaves its filename() empty, so in effect only
// the names of files are judged.
bool NoTemporaryFiles(const fs::path& root) {
    for (const std::string& entry : TreeOf(root)) {
        if (IsTemporaryName(fs::u8path(entry).filename().wstring())) return false;
    }
    return true;
}

// A path of about 400 characters below `root`: past MAX_PATH.
fs::path DeepFolder(const fs::path& root) {
    fs::path deep = root;
    // Eight levels of 48 letters, `a` to `h`, with a separator each add 8 * 49 = 392 characters.
    // No single name comes near the 255 a file system allows, so only the whole length is put to
    // the test.
    for (int i = 0; i < 8; ++i) deep /= std::wstring(48, static_cast<wchar_t>(L'a' + i));
    return deep;
}

}  // namespace

TEST(Folders, OneLevelOrEveryLevel) {
    TempFolder tmp;
    using Operation = Error::Operation;
    EXPECT_EQ(PathSeparator(), wxT('\\'));
    EXPECT_FALSE(MakeFolder(Wx(tmp / "eins ü")));
    EXPECT_TRUE(FolderExists(Wx(tmp / "eins ü")));
    // MakeFolder makes one level and nothing else: a folder already there is an error, and so is a
    // missing parent, which it does not make on the way.
    EXPECT_EQ(MakeFolder(Wx(tmp / "eins ü")),
              Error::System(Operation::MakeFolder, ERROR_ALREADY_EXISTS));
    EXPECT_EQ(MakeFolder(Wx(tmp / "zwei\\drei")),
              Error::System(Operation::MakeFolder, ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FolderExists(Wx(tmp / "zwei")));
    EXPECT_EQ(MakeFolder(""), Error::System(Operation::MakeFolder, ERROR_PATH_NOT_FOUND));

    // MakeFolderTree makes each missing level and takes those already there, such as the temporary
    // folder, without an error. The three paths try a trailing backslash, forward slashes and a
    // length past MAX_PATH.
    for (const wxString& path :
         {Wx(tmp / "zwei\\drei\\日本\\"), Wx(tmp.path()) + wxString::FromUTF8("/vier/fünf"),
          Wx(DeepFolder(tmp.path()))}) {
        const Error error = MakeFolderTree(path);
        EXPECT_FALSE(error) << path << ": " << ErrorText(error);
        EXPECT_TRUE(FolderExists(path)) << path;
    }

    // A file stands where a level is needed: the tree cannot be made, and FolderExists must not
    // take the file for a folder.
    WriteFile(tmp / "file", "x");
    EXPECT_TRUE(MakeFolderTree(Wx(tmp / "file\\below")));
    EXPECT_FALSE(FolderExists(Wx(tmp / "file")));
}

TEST(FileListing, AttributesDecideWhatIsLeftOut) {
    TempFolder tmp;
    for (const char* name : {"a.txt", "hidden.txt", "system.txt", "both.txt", "readonly.txt",
                             "sub\\b.txt", "sub\\deeper\\c.txt", "hidden folder\\d.txt",
                             "system folder\\e.txt", "only hidden\\h.txt", "ü 日本\\f.txt"}) {
        WriteFile(tmp / name, name);
    }
    fs::create_directories(tmp / "empty");
    // Hidden or system leaves a file out when the file itself carries it. On a folder it does not
    // count, so d.txt and e.txt are still listed, and read-only leaves nothing out. The folders
    // `empty` and `only hidden` have no file to list and so do not appear.
    SetAttributes(tmp / "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(tmp / "system.txt", FILE_ATTRIBUTE_SYSTEM);
    SetAttributes(tmp / "both.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    SetAttributes(tmp / "readonly.txt", FILE_ATTRIBUTE_READONLY);
    SetAttributes(tmp / "hidden folder", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(tmp / "system folder", FILE_ATTRIBUTE_SYSTEM);
    SetAttributes(tmp / "only hidden\\h.txt", FILE_ATTRIBUTE_HIDDEN);

    std::vector<ListingError> errors;
    // Subfolders first, each folder in name order.
    EXPECT_EQ(Listed(tmp.path(), &errors),
              (std::vector<std::string>{"hidden folder\\d.txt", "sub\\deeper\\c.txt", "sub\\b.txt",
                                        "system folder\\e.txt", "ü 日本\\f.txt", "a.txt",
                                        "readonly.txt"}));
    EXPECT_TRUE(errors.empty());

    // A folder that is not there is a failure of the walk, not an empty list.
    EXPECT_EQ(Listed(tmp / "missing", &errors), std::vector<std::string>{});
    // ASSERT, not EXPECT, because the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, WxFolder(tmp / "missing"));
}

TEST(FileCopy, ReplacesWholeFilesAndLosesNone) {
    TempFolder tmp;
    WriteFile(tmp / "new\\fresh 日本", "new content");
    WriteFile(tmp / "new\\target", "new content");
    WriteFile(tmp / "target", "old content");
    const auto copied = [](const fs::path& file, const fs::path& folder) {
        const Error error = CopyFileInto(file, folder);
        EXPECT_FALSE(error) << file.u8string() << ": " << ErrorText(error);
    };

    copied(tmp / "new\\fresh 日本", tmp.path());
    EXPECT_EQ(ReadFile(tmp / "fresh 日本"), "new content");
    copied(tmp / "new\\target", tmp.path());
    EXPECT_EQ(ReadFile(tmp / "target"), "new content");

    // Onto itself, by the same path or another spelling of it.
    copied(tmp / "target", tmp.path());
    copied(tmp / "target", fs::path(tmp.path().wstring() + L"/./"));
    // Source and target were one file in both copies, so a copy that emptied its target before
    // reading would have lost the content.
    EXPECT_EQ(ReadFile(tmp / "target"), "new content");

    // Failures leave what was there and say why.
    using Operation = Error::Operation;
    // The name `a folder` is a folder in the root and a file in `elsewhere`. Copying that file to
    // the root meets the folder, and the last row passes the same file as the target folder.
    fs::create_directories(tmp / "a folder\\target");
    WriteFile(tmp / "elsewhere\\a folder", "a file");
    const struct {
        const char* name;
        fs::path file;
        fs::path folder;
        Error error;
    } failures[] = {
        {"missing source", tmp / "new\\missing", tmp.path(),
         Error::System(Operation::Open, ERROR_FILE_NOT_FOUND)},
        {"folder in place of the target", tmp / "elsewhere\\a folder", tmp.path(),
         Error::System(Operation::Place, ERROR_ALREADY_EXISTS)},
        {"target folder missing", tmp / "target", tmp / "no folder\\below",
         Error::System(Operation::Open, ERROR_PATH_NOT_FOUND)},
        // The system's own code, not a "not found" in its place.
        {"a file in place of the target folder", tmp / "target", tmp / "elsewhere\\a folder",
         Error::System(Operation::Open, ERROR_DIRECTORY)},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(CopyFileInto(c.file, c.folder), c.error) << c.name;
    }
    EXPECT_EQ(ReadFile(tmp / "target"), "new content");
    EXPECT_TRUE(fs::is_directory(tmp / "a folder"));
    // The row that fails in Place got past opening its files, so it could have left a temporary
    // one.
    EXPECT_TRUE(NoTemporaryFiles(tmp.path()));

    // Past MAX_PATH; the library's own walk cannot follow there, so the
    // result is looked up by its extended name.
    const fs::path deep = DeepFolder(tmp.path());
    ASSERT_FALSE(MakeFolderTree(Wx(deep)));
    WriteFile(tmp / "new\\long.txt", "new content");
    copied(tmp / "new\\long.txt", deep);
    // This prefix lifts the MAX_PATH limit but also switches off the system's tidying of paths, so
    // what follows must be absolute and use backslashes only.
    const std::wstring extended = L"\\\\?\\" + (deep / L"long.txt").wstring();
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(extended.c_str(), GetFileExInfoStandard, &data));
    // The length of "new content".
    EXPECT_EQ(data.nFileSizeLow, 11u);
}

// A file's attributes and modification time travel with it, as with the
// system's own copy, but for read-only, which every file of a CD carries: the
// installed file is the person's to change and to remove.
TEST(FileCopy, AttributesAndTimeTravelWithTheFileButReadOnly) {
    TempFolder tmp;
    WriteFile(tmp / "medium\\plain.txt", "plain");
    WriteFile(tmp / "medium\\kept.txt", "kept");
    const fs::path kept = tmp / "medium\\kept.txt";
    {
        const HANDLE file =
            CreateFileW(kept.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        FILETIME written{0x5A5A5A5Au, 0x01C00000u};  // a day in 2000
        // A time long past cannot be confused with the time of copying, which the target would
        // show if the stamp did not travel.
        ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
        // The handle grants no sharing, so it has to be closed before CopyFileInto can open the
        // file to read it.
        CloseHandle(file);
    }
    SetAttributes(kept, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

    for (const char* name : {"plain.txt", "kept.txt"}) {
        const Error error = CopyFileInto(tmp / "medium" / name, tmp.path());
        EXPECT_FALSE(error) << name << ": " << ErrorText(error);
    }
    const auto facts = [](const fs::path& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            << path.u8string();
        return data;
    };
    const WIN32_FILE_ATTRIBUTE_DATA source = facts(kept), copied = facts(tmp / "kept.txt");
    // The mask keeps bits 1 (read-only) and 2 (hidden) and ignores the rest, such as archive. The
    // source has 3 under it and the copy must have 2.
    EXPECT_EQ(copied.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(CompareFileTime(&copied.ftLastWriteTime, &source.ftLastWriteTime), 0);
    EXPECT_EQ(facts(tmp / "plain.txt").dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(ReadFile(tmp / "kept.txt"), "kept");

    // An earlier read-only file (an earlier version's, from a CD) is
    // replaced like any other; no temporary file is left.
    SetAttributes(tmp / "kept.txt", FILE_ATTRIBUTE_READONLY);
    WriteFile(tmp / "again\\kept.txt", "newer");
    const Error again = CopyFileInto(tmp / "again\\kept.txt", tmp.path());
    EXPECT_FALSE(again) << ErrorText(again);
    EXPECT_EQ(ReadFile(tmp / "kept.txt"), "newer");
    // The read-only mark of the replaced file must not pass to the new one.
    EXPECT_EQ(facts(tmp / "kept.txt").dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_TRUE(NoTemporaryFiles(tmp.path()));
    // DeleteFile refuses a read-only file, so the mark comes off while `tmp` still exists.
    SetAttributes(kept, FILE_ATTRIBUTE_NORMAL);
}

// The engine over the Windows layer: the tree arrives whole, hidden and
// system files stay behind, and what cannot be copied is recorded.
TEST(CopyFiles, InstallsTheTreeAndRecordsWhatFailed) {
    TempFolder tmp;
    const fs::path medium = tmp / "medium ü";
    for (const char* name : {"config.xml", "bin\\run.exe", "data\\日本\\a.txt", "data\\b.txt",
                             "hidden.txt", "blocked\\x.txt"}) {
        // Each file holds its own name, so the checks can tell which one arrived. Utf8 is needed
        // because a path made from a plain char string is read in the system's code page.
        WriteFile(medium / Utf8(name), name);
    }
    SetAttributes(medium / "hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    const fs::path install = tmp / "Program Files\\Tern Clock";
    fs::create_directories(install / "blocked\\x.txt");  // a folder where a file goes
    WriteFile(install / "data\\b.txt", "earlier");

    CopyObserver observer;
    CopyFailures failures;
    OstrelCopier::CopyFiles(WxFolder(medium), WxFolder(install), observer, failures);

    EXPECT_EQ(
        TreeOf(install),
        (std::set<std::string>{"bin/", "bin/run.exe", "blocked/", "blocked/x.txt/", "config.xml",
                               "data/", "data/b.txt", "data/日本/", "data/日本/a.txt"}));
    EXPECT_EQ(ReadFile(install / Utf8("data\\日本\\a.txt")), "data\\日本\\a.txt");
    EXPECT_EQ(ReadFile(install / "data\\b.txt"), "data\\b.txt");
    // The blocked file does not stop the others, and it is the sole failure: hidden.txt was left
    // out, which does not count as one. The path recorded is the target's, not the one on the
    // medium.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, Wx(install / "blocked\\x.txt"));
    EXPECT_TRUE(NoTemporaryFiles(install));
}
