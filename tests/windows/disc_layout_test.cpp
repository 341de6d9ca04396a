/*
 * Checks how files are put in the order of their place on a volume. FirstClusters runs on scripted
 * answers, with no volume involved, while DiscOrder runs on real files in a temporary folder. The
 * second test works out the order it expects by itself, from the clusters if PhysicalAddresses
 * gives them and otherwise from ReadFolderOrder.
 */
#include "system/disc_layout.h"

#include <algorithm>
#include <numeric>

#include "platform/disc_order.h"
#include "platform/file_listing.h"
#include "windows/first_clusters.h"
#include "windows_fixtures.h"

using namespace windows_test;

TEST(FirstClusters, AVolumeTellsOnlyWhenTheFirstFilesHaveClustersThatDiffer) {
    using A = ClusterAnswer;
    constexpr std::uint64_t none = kNoAddress;
    // Each row scripts one answer per file. `asked` fixes where the asking stops: at the first
    // file when that one is refused, and after 16 of the 20 when they tell nothing.
    const struct {
        const char* what;
        std::vector<std::pair<A, std::uint64_t>> answers;
        bool told;
        std::vector<std::uint64_t> clusters;
        std::size_t asked;
    } cases[] = {
        {"refused at once", {{A::Refused, 0}, {A::At, 4}}, false, {}, 1},
        {"empty files first, then clusters; a later refusal is one file's",
         {{A::Nowhere, 0}, {A::At, 9}, {A::At, 2}, {A::Refused, 0}, {A::At, 5}},
         true,
         {none, 9, 2, none, 5},
         5},
        {"every file at one cluster, as Wine answers",
         std::vector<std::pair<A, std::uint64_t>>(20, {A::At, 0}),
         false,
         {},
         16},
        {"a volume that answers nothing for the first files",
         std::vector<std::pair<A, std::uint64_t>>(20, {A::Nowhere, 0}),
         false,
         {},
         16},
        {"no files", {}, false, {}, 0},
    };
    for (const auto& c : cases) {
        std::size_t asked = 0;
        // Planted so that the checks below can show that a false result leaves the caller's vector
        // alone and a true one replaces it.
        std::vector<std::uint64_t> clusters = {7};
        const bool told = FirstClusters(
            c.answers.size(),
            [&](std::size_t i, std::uint64_t& cluster) {
                ++asked;
                // Written for At alone: the kNoAddress expected for the other answers has to come
                // from FirstClusters.
                if (c.answers[i].first == A::At) cluster = c.answers[i].second;
                return c.answers[i].first;
            },
            clusters);
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_EQ(clusters, c.told ? c.clusters : std::vector<std::uint64_t>{7}) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

// Where the volume maps the files' clusters the order is theirs; where it
// does not (Wine's drives, which give every file cluster 0), each folder's
// own order.
TEST(DiscOrder, FollowsTheClustersWhereTheVolumeTellsThem) {
    TempFolder tmp;
    // On NTFS 70000 bytes are too many for the file's own record, so the content has clusters.
    for (const char* name : {"z", "sub/y", "a"}) WriteFile(tmp / name, std::string(70000, *name));
    FileList files;
    ListFiles(WxFolder(tmp.path()), files);
    std::vector<std::uint64_t> clusters;
    const bool told = PhysicalAddresses(WxFolder(tmp.path()) + "\\", files, clusters, kNoStop);
    std::vector<std::size_t> expected(files.Count());
    std::iota(expected.begin(), expected.end(), std::size_t{0});
    if (told) {
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::size_t x, std::size_t y) { return clusters[x] < clusters[y]; });
    } else {
        std::vector<NativeString> names;
        ReadFolderOrder(WxFolder(tmp.path()), names);
        expected.clear();
        for (const NativeString& name : names) {
            for (std::size_t i = 0; i < files.Count(); ++i) {
                const NativeStringView path = files.Native(i);
                // The added separator lets `sub` match `sub\y` but not a name such as `subway`.
                if (path == name || path.substr(0, name.size() + 1) == name + L"\\") {
                    expected.push_back(i);
                }
            }
        }
    }
    EXPECT_EQ(DiscOrder(WxFolder(tmp.path()), files, kNoStop), expected)
        << (told ? "clusters" : "folders");
}
