#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// How the volume answered the question of where one file's data start.
enum class ClusterAnswer {
    At,       // the cluster is filled in
    Nowhere,  // no data of its own (empty, kept in its entry), or unreadable
    Refused,  // the volume does not tell
};

// The first cluster of each of files 0..count-1 by `ask`, kNoAddress for a
// file without one. False when the volume does not tell: it refuses, or
// the first files have no two clusters that differ (none at all, or one
// and the same for every file, as Wine answers cluster 0 for each).
bool FirstClusters(std::size_t count,
                   const std::function<ClusterAnswer(std::size_t, std::uint64_t&)>& ask,
                   std::vector<std::uint64_t>& clusters);
