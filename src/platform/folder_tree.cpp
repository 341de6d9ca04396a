/*
 * Creates a folder with its missing parents and can undo exactly that. MakeNativeFolderTree
 * records the levels it made in a MadeLevels, with the folder above them and its times, and
 * TakeBack uses this record.
 */
#include "system/folder_tree.h"

#include <algorithm>
#include <vector>

#include "system/folder_levels.h"

namespace {
constexpr Error::Operation kMaking = Error::Operation::MakeFolder;
}  // namespace

NativeString ParentLevel(NativeString path) {
    const std::size_t root = RootLength(path);
    while (path.size() > root && path.back() == kNativeSeparator) path.pop_back();
    const std::size_t separator = path.rfind(kNativeSeparator);
    // With a root length of 1, "/a/b" gives "/a", and "/a" gives "/" because max keeps the root. A
    // bare name lies in ".".
    return separator == NativeString::npos ? NativeString(1, '.')
                                           : path.substr(0, std::max(separator, root));
}

void MadeLevels::TakeBack() {
    // Deepest level first, since a folder can be removed only when it is empty.
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        if (RemoveFolderLevel(*level)) return;  // someone else's now: kept
    }
    // Removing the topmost made level changed the times of the folder above, so they are restored
    // last.
    if (!m_levels.empty()) PutFolderTimesBack(m_above, m_aboveTimes);
    m_levels.clear();
}

Error MakeNativeFolderTree(NativeString path, MadeLevels* made) {
    const std::size_t root = RootLength(path);
    while (path.size() > root && path.back() == kNativeSeparator) path.pop_back();
    if (path.empty()) return Error::System(kMaking, kNoSuchFolderCode);
    if (IsNativeFolder(path)) return {};

    // From the deepest level that exists, each missing one below it.
    std::vector<std::size_t> missing;
    // `missing` holds the end of each absent level, deepest first: for "/a/b/c" with only "/a"
    // there, 6 and then 4.
    for (std::size_t end = path.size(); end > root;) {
        if (IsNativeFolder(path.substr(0, end))) break;
        missing.push_back(end);
        std::size_t separator = path.rfind(kNativeSeparator, end - 1);
        if (separator == NativeString::npos) break;
        while (separator > 0 && path[separator - 1] == kNativeSeparator) --separator;
        end = separator;
    }
    if (made && !missing.empty()) {
        // The deepest level that is there, whose times the first new level
        // changes.
        made->m_above = ParentLevel(path.substr(0, missing.back()));
        made->m_aboveTimes = ReadFolderTimes(made->m_above);
    }
    Error last;
    for (auto end = missing.rbegin(); end != missing.rend(); ++end) {
        const NativeString level = path.substr(0, *end);
        const Error error = MakeFolderLevel(level);
        // Only levels this call made are recorded, so TakeBack leaves alone one that appeared
        // meanwhile.
        if (!error && made) made->m_levels.push_back(level);
        if (error && !error.Is(kAlreadyExistsCode)) last = error;
    }
    // The final state decides: errors on the way do not matter if the folder is there.
    if (IsNativeFolder(path)) return {};
    return last ? last : Error::System(kMaking, kNotAFolderCode);
}
