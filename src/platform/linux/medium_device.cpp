#include "platform/medium_device.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <string>

#include "linux/mount_info.h"
#include "posix/file_system_text.h"

namespace {

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The block device's own facts in sysfs; a partition's queue is its disk's.
void DeviceFacts(dev_t dev, MediumDevice& facts) {
    const std::string base =
        "/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    std::string rotational = ReadLine(base + "/queue/rotational");
    if (rotational.empty()) rotational = ReadLine(base + "/../queue/rotational");
    facts.rotational = rotational == "1";
    // SCSI peripheral type 5: a CD/DVD drive.
    std::string type = ReadLine(base + "/device/type");
    if (type.empty()) type = ReadLine(base + "/../device/type");
    if (type == "5") facts.optical = true;
}

}  // namespace

MediumDevice ProbeMediumDevice(const wxString& folder) {
    MediumDevice facts;
    struct stat st;
    if (stat(ToFileSystem(folder).c_str(), &st) != 0) return facts;
    MountInfo mount;
    const bool mounted = MountOf(st.st_dev, std::string(), mount);
    if (major(st.st_dev) != 0) {
        DeviceFacts(st.st_dev, facts);
    } else if (mounted && mount.source.rfind("/dev/", 0) == 0) {
        // A file system without a device of its own number (FUSE, for
        // one) may still name the device it reads.
        struct stat device;
        if (stat(mount.source.c_str(), &device) == 0 && S_ISBLK(device.st_mode)) {
            DeviceFacts(device.st_rdev, facts);
        }
    }
    // File systems only discs carry.
    if (mounted && (mount.BaseType() == "iso9660" || mount.BaseType() == "udf")) {
        facts.optical = true;
    }
    return facts;
}
