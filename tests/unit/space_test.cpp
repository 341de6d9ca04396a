// The space an installation needs and the volume that would hold it, on
// real files and real small file systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine_fixtures.h"
#include "install/destination_space.h"
#include "install/medium_size.h"
#include "platform/volume.h"

using namespace engine_test;

namespace {

constexpr std::uint64_t kBlock = 4096;

// A medium of files of these sizes in two folders (the medium itself and
// "data"), dense.
void WriteMedium(const fs::path& medium) {
    WriteFile(medium / "empty", "");
    WriteFile(medium / "one byte", "x");
    WriteFile(medium / "data" / "one block", std::string(kBlock, 'b'));
    WriteFile(medium / "data" / "a byte more", std::string(kBlock + 1, 'c'));
}

// What that medium takes on 4 KiB blocks: each file in whole blocks, a
// block for each of its two folders, eight for the menu entries.
constexpr std::uint64_t kMediumNeeds = (0 + 1 + 1 + 2) * kBlock + (2 + 8) * kBlock;

}  // namespace

TEST(Space, EachFileTakesWholeBlocksAndFoldersAndMenuEntriesAMargin) {
    TempFolder tmp;
    WriteMedium(tmp.path() / "medium");
    const MediumSize medium(Wx(tmp.path() / "medium"));
    ASSERT_EQ(medium.Files().Count(), 4u);
    EXPECT_EQ(SpaceRequired(medium, kBlock), kMediumNeeds);
    EXPECT_EQ(InstalledSize(medium), kMediumNeeds);
    // Larger blocks: the one-byte file takes a whole one too.
    EXPECT_EQ(SpaceRequired(medium, 65536), (1 + 1 + 1 + 2 + 8) * 65536u);
}

// A sparse file takes what it holds in data: the copy keeps its holes.
TEST(Space, ASparseFileCountsItsAllocatedBlocks) {
    TempFolder tmp;
    const fs::path image = tmp.path() / "medium" / "disk.img";
    WriteFile(image, "");
    {
        const int fd = open(image.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "data", 4, 32 << 20), 4);
        ASSERT_EQ(ftruncate(fd, 64 << 20), 0);
        close(fd);
    }
    struct stat st {};
    ASSERT_EQ(stat(image.c_str(), &st), 0);
    if (st.st_blocks * 512 >= st.st_size) GTEST_SKIP() << "this file system keeps no holes";

    const MediumSize medium(Wx(tmp.path() / "medium"));
    EXPECT_EQ(medium.Size(0), 64u << 20);
    EXPECT_EQ(medium.Data(0), static_cast<std::uint64_t>(st.st_blocks) * 512);
    EXPECT_LT(SpaceRequired(medium, kBlock), 1u << 20);
}

// An earlier installation is kept whole until the new one commits: the
// files it would replace take nothing off the need.
TEST(Space, AnEarlierInstallationTakesNothingOffTheNeed) {
    TempFolder tmp;
    WriteMedium(tmp.path() / "medium");
    WriteFile(tmp.path() / "medium" / "big", std::string(10 * kBlock, 'n'));
    const MediumSize medium(Wx(tmp.path() / "medium"));
    const fs::path installed = tmp.path() / "dest" / "App";
    const std::uint64_t fresh = SpaceRequired(medium, kBlock);
    EXPECT_EQ(fresh, kMediumNeeds + 10 * kBlock);

    WriteFile(installed / "data" / "a byte more", std::string(kBlock + 1, 'o'));
    WriteFile(installed / "big", std::string(3 * kBlock, 'o'));

    // The page asks with the chosen folder and the application's name.
    const VolumeFacts volume = AskVolume(Wx(tmp.path()));
    ASSERT_FALSE(volume.error);
    InstallPlan plan;
    plan.destination = Wx(tmp.path() / "dest");
    plan.appName = "App";
    const SpaceFigures figures = MeasureDestination(medium, plan);
    EXPECT_EQ(figures.folder, Wx(installed));
    EXPECT_EQ(figures.required, SpaceRequired(medium, volume.blockSize));
}

TEST(Space, TheDeepestExistingFolderAnswersForAPath) {
    TempFolder tmp;
    const fs::path root = tmp.path();
    WriteFile(root / "a" / "file", "f");
    const struct {
        wxString path;
        wxString expected;
    } cases[] = {
        {Wx(root / "a"), Wx(root / "a")},
        {WxFolder(root / "a"), Wx(root / "a")},
        {Wx(root / "a" / "b" / "c"), Wx(root / "a")},
        {Wx(root / "a") + "//b//", Wx(root / "a")},
        {Wx(root / "a" / "file" / "x"), Wx(root / "a")},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.utf8_string());
        EXPECT_EQ(DeepestExistingFolder(c.path), c.expected);
    }
    // A relative path is taken from the working folder.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    EXPECT_EQ(DeepestExistingFolder("a/new/levels"), Wx(fs::current_path() / "a"));
    fs::current_path(before);
}

// A small file system mounted inside a large one: its own figures count,
// and only trying tells whether it can be written.
TEST(Space, AMountPointAnswersForItsOwnVolume) {
    TempFolder tmp;
    SmallTmpfs small(tmp.path() / "small", "5m");
    SmallTmpfs readOnly(tmp.path() / "read-only", "1m", true);
    if (!small.mounted()) GTEST_SKIP() << small.why();
    ASSERT_TRUE(readOnly.mounted()) << readOnly.why();

    const wxString below = Wx(tmp.path() / "small" / "new" / "App");
    EXPECT_EQ(DeepestExistingFolder(below), Wx(tmp.path() / "small"));
    const VolumeFacts volume = AskVolume(DeepestExistingFolder(below));
    ASSERT_FALSE(volume.error);
    EXPECT_EQ(volume.available, 5u << 20);
    EXPECT_EQ(volume.blockSize, static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));

    struct stat before {};
    ASSERT_EQ(stat((tmp.path() / "small").c_str(), &before), 0);
    EXPECT_FALSE(TryWritingIn(Wx(tmp.path() / "small")));
    EXPECT_TRUE(TreeOf(tmp.path() / "small").empty()) << "the probe was left behind";
    struct stat after {};
    ASSERT_EQ(stat((tmp.path() / "small").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "the probe changed the folder";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "the probe changed the folder";
    EXPECT_EQ(TryWritingIn(Wx(tmp.path() / "read-only")),
              Error::System(Error::Operation::MakeFolder, EROFS));
    EXPECT_EQ(TryWritingIn(Wx(tmp.path() / "missing")),
              Error::System(Error::Operation::MakeFolder, ENOENT));

    // Root may write anywhere its modes say no; trying tells the truth for
    // anybody else too.
    fs::permissions(tmp.path() / "small", fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
    const wxString smallFolder = Wx(tmp.path() / "small");
    fs::permissions(tmp.path(), fs::perms::others_exec, fs::perm_options::add);
    const std::string report = AsNobody([&] {
        const Error error = TryWritingIn(smallFolder);
        return error == Error::System(Error::Operation::MakeFolder, EACCES)
                   ? std::string()
                   : "not refused for lack of rights: " + ErrorText(error).utf8_string();
    });
    EXPECT_EQ(report, "");
}
