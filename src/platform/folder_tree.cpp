#include "system/folder_tree.h"

#include <vector>

#include "system/folder_levels.h"

namespace {
constexpr Error::Operation kMaking = Error::Operation::MakeFolder;
}  // namespace

Error MakeNativeFolderTree(NativeString path, std::vector<NativeString>* made) {
    const std::size_t root = RootLength(path);
    while (path.size() > root && path.back() == kNativeSeparator) path.pop_back();
    if (path.empty()) return Error::System(kMaking, kNoSuchFolderCode);
    if (IsNativeFolder(path)) return {};

    // From the deepest level that exists, each missing one below it.
    std::vector<std::size_t> missing;
    for (std::size_t end = path.size(); end > root;) {
        if (IsNativeFolder(path.substr(0, end))) break;
        missing.push_back(end);
        std::size_t separator = path.rfind(kNativeSeparator, end - 1);
        if (separator == NativeString::npos) break;
        while (separator > 0 && path[separator - 1] == kNativeSeparator) --separator;
        end = separator;
    }
    Error last;
    for (auto end = missing.rbegin(); end != missing.rend(); ++end) {
        const NativeString level = path.substr(0, *end);
        const Error error = MakeFolderLevel(level);
        if (!error && made) made->push_back(level);
        if (error && !error.Is(kAlreadyExistsCode)) last = error;
    }
    if (IsNativeFolder(path)) return {};
    return last ? last : Error::System(kMaking, kNotAFolderCode);
}
