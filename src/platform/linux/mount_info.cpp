/*
 * Finds the mount of a device by scanning /proc/self/mountinfo and keeping the last line whose
 * device number and, when one is given, path match. A line is split at blanks first and decoded
 * afterwards, so an escaped space cannot break a field in two. The caller's mount is written only
 * on a match; a table that cannot be opened gives false.
 */
#include "linux/mount_info.h"

#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

namespace {

// The table writes a space, tab, newline or backslash as "\" and three
// octal digits.
std::string Decoded(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            field.find_first_not_of("01234567", i + 1) >= i + 4) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool Inside(const std::string& path, const std::string& folder) {
    // "/" already ends with the slash that the test below looks for after the folder, so "/usr"
    // would fail it.
    if (folder == "/") return true;
    // The prefix must end at a whole name: "/mnt/ab" is not inside "/mnt/a".
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

std::string MountInfo::BaseType() const {
    for (const std::string prefix : {"fuse.", "fuseblk."}) {
        if (type.compare(0, prefix.size(), prefix) == 0) return type.substr(prefix.size());
    }
    // A plain "fuseblk" has no dot and comes back unchanged.
    return type;
}

bool MountOf(dev_t dev, const std::string& realPath, MountInfo& mount) {
    std::ifstream in("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers, fsRoot, mountPoint, options, field, type, source;
        fields >> id >> parent >> numbers >> fsRoot >> mountPoint >> options;
        if (numbers != wanted) continue;
        // Optional fields end with a lone "-"; type and source follow.
        while (fields >> field && field != "-") {
        }
        if (!(fields >> type >> source)) continue;
        MountInfo candidate{Decoded(fsRoot), Decoded(mountPoint), type, Decoded(source)};
        if (!realPath.empty() && !Inside(realPath, candidate.mountPoint)) continue;
        mount = std::move(candidate);
        found = true;
    }
    return found;
}
