// The data a tree copy has written, which the progress counts within
// large files.

#include "engine_fixtures.h"
#include "platform/file_copy.h"

using namespace engine_test;

TEST(TreeCopy, CountsTheDataItWrites) {
    TempFolder tmp;
    // 3 << 20 is 3,145,728 bytes.
    const std::string big(3 << 20, 'x');
    WriteFile(tmp / "medium/big", big);
    WriteFile(tmp / "medium/small", "12345");
    fs::create_directories(tmp / "target");
    TreeCopy tree(WxFolder(tmp / "medium"), WxFolder(tmp / "target"));
    // The empty name stands for the top folder of the tree. An Error converts to true when
    // something failed, hence ASSERT_FALSE.
    ASSERT_FALSE(tree.MakeFolder(NativeStringView()));
    EXPECT_EQ(tree.BytesWritten(), 0u);
    {
        FolderCopy folder(tree, NativeStringView());
        ASSERT_FALSE(folder.Copy(NativeStringView("big")));
        EXPECT_EQ(tree.BytesWritten(), big.size());
        ASSERT_FALSE(folder.Copy(NativeStringView("small")));
    }
    // Read again after the FolderCopy is gone: the total is the tree's, 3,145,728 + 5 = 3,145,733.
    EXPECT_EQ(tree.BytesWritten(), big.size() + 5);
    tree.Rollback();
}
