#pragma once

#include <sys/types.h>

#include <string>

// One line of the system's table of mounts, its fields decoded.
struct MountInfo {
    // The folder of the mounted file system that shows at the mount point.
    std::string fsRoot;
    std::string mountPoint;
    std::string type;
    std::string source;

    // The type of the file system itself, also when a FUSE reader serves
    // it ("fuse.iso9660" is "iso9660").
    std::string BaseType() const;
};

// The mount of device `dev` that `realPath` (a resolved path, or empty for
// any) lies in: the last such line, as later mounts cover earlier ones.
bool MountOf(dev_t dev, const std::string& realPath, MountInfo& mount);
