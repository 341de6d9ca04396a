#include "platform/medium_device.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>
#include <string>

#include "posix/file_system_text.h"

namespace {

// File systems only discs carry; a FUSE reader of one shows its type as
// the subtype ("fuse.iso9660").
bool DiscFileSystem(std::string type) {
    for (const char* prefix : {"fuse.", "fuseblk."}) {
        if (type.rfind(prefix, 0) == 0) type.erase(0, std::string(prefix).size());
    }
    return type == "iso9660" || type == "udf";
}

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The file system type and source of the mount that holds device `dev`:
// the last such line, as later mounts cover earlier ones.
bool MountOf(dev_t dev, std::string& type, std::string& source) {
    std::ifstream in("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers, field;
        fields >> id >> parent >> numbers;
        if (numbers != wanted) continue;
        // Optional fields end with a lone "-"; type and source follow.
        while (fields >> field && field != "-") {
        }
        if (fields >> type >> source) found = true;
    }
    return found;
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
    std::string type, source;
    const bool mounted = MountOf(st.st_dev, type, source);
    if (major(st.st_dev) != 0) {
        DeviceFacts(st.st_dev, facts);
    } else if (mounted && source.rfind("/dev/", 0) == 0) {
        // A file system without a device of its own number (FUSE, for
        // one) may still name the device it reads.
        struct stat device;
        if (stat(source.c_str(), &device) == 0 && S_ISBLK(device.st_mode)) {
            DeviceFacts(device.st_rdev, facts);
        }
    }
    if (mounted && DiscFileSystem(type)) facts.optical = true;
    return facts;
}
