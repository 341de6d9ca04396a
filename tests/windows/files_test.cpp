#include "install/ostrel_copier.h"
#include "platform/file_copy.h"
#include "platform/file_listing.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "windows_fixtures.h"

using namespace windows_test;

namespace {

void SetAttributes(const fs::path& path, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes)) << path.u8string();
}

std::vector<std::string> Listed(const fs::path& root, std::vector<ListingError>* errors = nullptr) {
    wxArrayString files;
    ListFiles(WxFolder(root), files, errors);
    std::vector<std::string> relative;
    for (const wxString& file : files) {
        relative.push_back(file.Mid(WxFolder(root).length()).utf8_str().data());
    }
    return relative;
}

bool NoTemporaryFiles(const fs::path& root) {
    for (const std::string& entry : TreeOf(root)) {
        if (entry.find(".ostrel-") != std::string::npos) return false;
    }
    return true;
}

// A path of about 400 characters below `root`: past MAX_PATH.
fs::path DeepFolder(const fs::path& root) {
    fs::path deep = root;
    for (int i = 0; i < 8; ++i) deep /= std::wstring(48, static_cast<wchar_t>(L'a' + i));
    return deep;
}

}  // namespace

TEST(Folders, OneLevelOrEveryLevel) {
    TempFolder tmp;
    EXPECT_EQ(PathSeparator(), wxT('\\'));
    wxString reason;
    EXPECT_TRUE(MakeFolder(Wx(tmp / "eins ü")));
    EXPECT_TRUE(FolderExists(Wx(tmp / "eins ü")));
    EXPECT_FALSE(MakeFolder(Wx(tmp / "eins ü"), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(MakeFolder(Wx(tmp / "zwei\\drei"), &reason));
    EXPECT_FALSE(FolderExists(Wx(tmp / "zwei")));
    EXPECT_FALSE(MakeFolder("", &reason));

    EXPECT_TRUE(MakeFolderTree(Wx(tmp / "zwei\\drei\\日本\\"), &reason)) << reason;
    EXPECT_TRUE(FolderExists(Wx(tmp / "zwei\\drei\\日本")));
    EXPECT_TRUE(MakeFolderTree(Wx(tmp.path()) + "/vier/fünf", &reason)) << reason;
    EXPECT_TRUE(FolderExists(Wx(tmp / "vier\\fünf")));

    const fs::path deep = DeepFolder(tmp.path());
    EXPECT_TRUE(MakeFolderTree(Wx(deep), &reason)) << reason;
    EXPECT_TRUE(FolderExists(Wx(deep)));

    WriteFile(tmp / "file", "x");
    EXPECT_FALSE(MakeFolderTree(Wx(tmp / "file\\below"), &reason));
    EXPECT_FALSE(reason.empty());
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
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, WxFolder(tmp / "missing"));
}

TEST(FileCopy, ReplacesWholeFilesAndLosesNone) {
    TempFolder tmp;
    WriteFile(tmp / "source ü", "new content");
    WriteFile(tmp / "target", "old content");
    fs::create_directories(tmp / "a folder");
    wxString reason;

    EXPECT_TRUE(CopyFileReplacing(Wx(tmp / "source ü"), Wx(tmp / "fresh 日本"), &reason)) << reason;
    EXPECT_EQ(ReadFile(tmp / "fresh 日本"), "new content");
    EXPECT_TRUE(CopyFileReplacing(Wx(tmp / "source ü"), Wx(tmp / "target"), &reason)) << reason;
    EXPECT_EQ(ReadFile(tmp / "target"), "new content");

    // Onto itself, by the same path or another spelling of it.
    EXPECT_TRUE(CopyFileReplacing(Wx(tmp / "target"), Wx(tmp / "target"), &reason)) << reason;
    EXPECT_TRUE(CopyFileReplacing(Wx(tmp / "target"), Wx(tmp.path()) + "/./TARGET", &reason));
    EXPECT_EQ(ReadFile(tmp / "target"), "new content");

    // Failures leave what was there and say why.
    EXPECT_FALSE(CopyFileReplacing(Wx(tmp / "missing"), Wx(tmp / "target"), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadFile(tmp / "target"), "new content");
    reason.clear();
    EXPECT_FALSE(CopyFileReplacing(Wx(tmp / "source ü"), Wx(tmp / "a folder"), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(tmp / "a folder"));
    reason.clear();
    EXPECT_FALSE(CopyFileReplacing(Wx(tmp / "source ü"), Wx(tmp / "no folder\\x"), &reason));
    EXPECT_FALSE(reason.empty());

    const fs::path deep = DeepFolder(tmp.path());
    ASSERT_TRUE(MakeFolderTree(Wx(deep)));
    EXPECT_TRUE(CopyFileReplacing(Wx(tmp / "source ü"), Wx(deep / L"long.txt"), &reason)) << reason;
    EXPECT_TRUE(NoTemporaryFiles(tmp.path()));
}

// The engine over the Windows layer: the tree arrives whole, hidden and
// system files stay behind, and what cannot be copied is recorded.
TEST(CopyFiles, InstallsTheTreeAndRecordsWhatFailed) {
    TempFolder tmp;
    const fs::path medium = tmp / "medium ü";
    for (const char* name : {"config.xml", "bin\\run.exe", "data\\日本\\a.txt", "data\\b.txt",
                             "hidden.txt", "blocked\\x.txt"}) {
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
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, Wx(install / "blocked\\x.txt"));
    EXPECT_TRUE(NoTemporaryFiles(install));
}
