#include "windows/first_clusters.h"

#include "system/disc_layout.h"

bool FirstClusters(std::size_t count,
                   const std::function<ClusterAnswer(std::size_t, std::uint64_t&)>& ask,
                   std::vector<std::uint64_t>& clusters) {
    constexpr std::size_t kFilesToTry = 16;
    std::vector<std::uint64_t> found(count, kNoAddress);
    // Two files at two clusters show a volume that maps them.
    bool told = false;
    std::uint64_t seen = kNoAddress;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t cluster = kNoAddress;
        const ClusterAnswer answer = ask(i, cluster);
        if (answer == ClusterAnswer::At) {
            found[i] = cluster;
            if (seen != kNoAddress && cluster != seen) told = true;
            seen = cluster;
        }
        // Not one query a file more on a volume that says nothing.
        if (!told && (answer == ClusterAnswer::Refused || i + 1 == kFilesToTry)) return false;
    }
    if (!told) return false;
    clusters = std::move(found);
    return true;
}
