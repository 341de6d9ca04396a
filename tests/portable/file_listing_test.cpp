// The walk's order and its report, the same on every system; built into the
// Linux and the Windows tests.

#include <gtest/gtest.h>

#include "fixtures.h"

using namespace test_fixtures;

namespace {
std::vector<std::string> Relative(const FileList& files) {
    std::vector<std::string> relative;
    for (std::size_t i = 0; i < files.Count(); ++i) {
        relative.push_back(fs::path(files.Native(i)).generic_u8string());
    }
    return relative;
}
}  // namespace

// Subfolders before a folder's own files, each group in name order; every
// folder before its subfolders, each folder's files in one range.
TEST(ListFiles, SubfoldersFirstThenFilesInNameOrder) {
    TempFolder tmp;
    for (const char* name : {"b.txt", "a.txt", "z/1", "z/y/2", "c/3", "c/d/e/4", "empty/"}) {
        if (std::string(name).back() == '/') {
            fs::create_directories(tmp / name);
        } else {
            WriteFile(tmp / name, name);
        }
    }
    FileList files;
    EXPECT_EQ(ListFiles(WxFolder(tmp.path()), files), 6);
    EXPECT_EQ(Relative(files),
              (std::vector<std::string>{"c/d/e/4", "c/3", "z/y/2", "z/1", "a.txt", "b.txt"}));

    ASSERT_GE(files.FolderCount(), 1u);
    EXPECT_TRUE(files.FolderPath(0).empty());
    for (std::size_t folder = 1; folder < files.FolderCount(); ++folder) {
        EXPECT_LT(files.Parent(folder), folder);
        const NativeString& path = files.FolderPath(folder);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), kNativeSeparator);
        for (std::size_t i = files.FirstFile(folder); i < files.EndFile(folder); ++i) {
            EXPECT_EQ(NativeString(files.Native(i)), path + NativeString(files.Name(folder, i)));
        }
    }
}

TEST(ListFiles, AFolderThatCannotBeReadIsReportedWithItsPath) {
    TempFolder tmp;
    std::vector<ListingError> errors;
    EXPECT_TRUE(ListedPaths(WxFolder(tmp / "missing"), &errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, WxFolder(tmp / "missing"));
    EXPECT_TRUE(errors[0].error);
    EXPECT_EQ(errors[0].error.Why(), Error::Reason::System);
}
