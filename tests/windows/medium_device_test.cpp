#include "platform/medium_device.h"

#include <algorithm>

#include "install/read_policy.h"
#include "platform/disc_order.h"
#include "platform/file_listing.h"
#include "windows_fixtures.h"

using namespace windows_test;

TEST(MediumDevice, AFixedDriveIsNoDiscAndKeepsThePool) {
    TempFolder tmp;
    const MediumDevice device = ProbeMediumDevice(WxFolder(tmp.path()));
    EXPECT_FALSE(device.optical);
    EXPECT_EQ(ChooseReadPolicy(device).readers, ReadPolicy::Readers::Pool);
}

// Wine calls a drive a CD-ROM drive when its drive settings say "cdrom"
// (HKLM\Software\Wine\Drives); it then also names the volume's file system
// CDFS.
TEST(MediumDevice, ADriveTheSystemCallsACdromIsADisc) {
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        if (GetDriveTypeW(root.c_str()) != DRIVE_CDROM) continue;
        const MediumDevice device = ProbeMediumDevice(wxString(root));
        EXPECT_TRUE(device.optical) << letter;
        EXPECT_EQ(ChooseReadPolicy(device).readers, ReadPolicy::Readers::One);
        return;
    }
    GTEST_SKIP() << "no drive here is a CD-ROM drive";
}

TEST(DiscOrder, GivesEveryFileOnceInTheFoldersOwnOrder) {
    TempFolder tmp;
    for (const char* name : {"z", "sub/y", "a", "sub/deep/x"}) WriteFile(tmp / name, name);
    FileList files;
    ListFiles(WxFolder(tmp.path()), files);
    std::vector<std::size_t> order = DiscOrder(WxFolder(tmp.path()), files, kNoStop);
    std::vector<std::string> paths;
    for (std::size_t i : order) paths.push_back(files.Text(i).utf8_str().data());
    // A subfolder's files stand where the subfolder stands among the
    // folder's entries, never all before the folder's own files.
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "sub\\deep\\x", "sub\\y", "z"}));
    const auto position = [&](const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) - paths.begin();
    };
    EXPECT_LT(position("a"), position("sub\\y"));
    EXPECT_LT(position("sub\\y"), position("z"));
}
