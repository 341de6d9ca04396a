#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <system_error>
#include <thread>

#include "linux/mount_info.h"
#include "posix/descriptor.h"
#include "posix/file_system_text.h"
#include "system/disc_layout.h"
#include "system/iso_image.h"

namespace {

enum class Method { Extents, Blocks, None };

// The query and room for one extent after it, as the call wants them.
union OneExtent {
    alignas(fiemap) unsigned char bytes[sizeof(fiemap) + sizeof(fiemap_extent)];
    fiemap map;
};

// The file's first physical address by `method`: kNoAddress when it has
// no data there; false when the method does not work on this file.
bool AddressOf(int fd, Method method, std::uint64_t& address) {
    address = kNoAddress;
    if (method == Method::Extents) {
        OneExtent query;
        std::memset(&query, 0, sizeof query);
        query.map.fm_length = FIEMAP_MAX_OFFSET;
        query.map.fm_extent_count = 1;
        if (ioctl(fd, FS_IOC_FIEMAP, &query.map) != 0) return false;
        fiemap_extent extent;
        std::memcpy(&extent, query.bytes + sizeof(fiemap), sizeof extent);
        if (query.map.fm_mapped_extents > 0 &&
            !(extent.fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DATA_INLINE))) {
            address = extent.fe_physical;
        }
        return true;
    }
    // Only the block of the first data; the system asks for the right to
    // read the raw device, which an ordinary user lacks.
    int block = 0;
    if (ioctl(fd, FIBMAP, &block) != 0) return false;
    if (block != 0) address = static_cast<std::uint64_t>(static_cast<unsigned>(block));
    return true;
}

// The folder `real` (resolved) as a path inside the file system mounted
// as `mount`: empty, or ending with '/'.
std::string PathInside(const MountInfo& mount, const std::string& real) {
    const std::string below = mount.mountPoint == "/" ? real : real.substr(mount.mountPoint.size());
    std::string inside;
    for (const std::string& part : {mount.fsRoot, below}) {
        for (std::size_t at = 0; at < part.size();) {
            std::size_t end = part.find('/', at);
            if (end == std::string::npos) end = part.size();
            if (end > at) inside.append(part, at, end - at).append("/");
            at = end + 1;
        }
    }
    return inside;
}

// An ISO 9660 file system gives no addresses of its own (or only to root):
// its image's directory records tell them, read from the device or image
// file its mount names. Any failure leaves the other ways.
bool IsoAddresses(const wxString& root, const FileList& files,
                  std::vector<std::uint64_t>& addresses, const std::atomic<bool>& stop) {
    char* resolved = realpath(ToFileSystem(root).c_str(), nullptr);
    if (!resolved) return false;
    const std::string real = resolved;
    std::free(resolved);
    struct stat st;
    MountInfo mount;
    if (stat(real.c_str(), &st) != 0 || !MountOf(st.st_dev, real, mount) ||
        mount.BaseType() != "iso9660" || mount.source.empty() || mount.source[0] != '/') {
        return false;
    }
    const std::string inside = PathInside(mount, real);
    if (IsoImageAddresses(mount.source, inside, files, addresses, stop)) return true;
    // A loop device may be closed to the user while the image behind it,
    // one the user mounted, is not.
    if (mount.source.compare(0, 9, "/dev/loop") != 0) return false;
    std::ifstream backing("/sys/block/" + mount.source.substr(5) + "/loop/backing_file");
    std::string image;
    return std::getline(backing, image) && !image.empty() &&
           IsoImageAddresses(image, inside, files, addresses, stop);
}

// The addresses of files[first..] by `method`, asked from a few threads:
// an open and a call per file cost a tenth of a second for 20,000 small
// files even with everything cached, and the copy waits for them.
void AskTheRest(int top, const FileList& files, Method method, std::size_t first,
                std::vector<std::uint64_t>& found, const std::atomic<bool>& stop) {
    const auto askRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && !stop.load(std::memory_order_relaxed); ++i) {
            const std::string path(files.Native(i));
            const Descriptor file(openat(top, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
            if (file.get() < 0 || !AddressOf(file.get(), method, found[i])) found[i] = kNoAddress;
        }
    };
    constexpr std::size_t kFilesPerThread = 2048;
    const std::size_t count = files.Count() - first;
    const std::size_t threads = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 4, count / kFilesPerThread + 1});
    // What a helper throws (std::bad_alloc) is thrown on here, once every
    // helper has ended: an exception out of a thread, or past a joinable
    // one, would terminate the program.
    std::vector<std::exception_ptr> failed(threads);
    const auto helpRange = [&](std::size_t t, std::size_t from, std::size_t to) {
        try {
            askRange(from, to);
        } catch (...) {
            failed[t] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::size_t asked = threads;  // the ranges from here on are this thread's
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(helpRange, t, first + count * t / threads,
                                 first + count * (t + 1) / threads);
        } catch (const std::system_error&) {
            asked = t;  // no thread to be had: the rest here
            break;
        }
    }
    helpRange(0, first, first + count / threads);
    if (!failed[0]) helpRange(0, first + count * asked / threads, first + count);
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failed) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace

bool PhysicalAddresses(const wxString& root, const FileList& files,
                       std::vector<std::uint64_t>& addresses, const std::atomic<bool>& stop) {
    if (IsoAddresses(root, files, addresses, stop)) return true;
    const Descriptor top(
        open(ToFileSystem(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (top.get() < 0) return false;
    std::vector<std::uint64_t> found(files.Count(), kNoAddress);
    // The method is the first that gives a file an address. Some file
    // systems answer every file without one (FUSE's FIBMAP answers 0): when
    // the first files give none, the medium is taken to tell none.
    constexpr std::size_t kFilesToTry = 16;
    Method method = Method::None;
    bool extents = true, blocks = true;
    std::size_t tried = 0;
    std::size_t i = 0;
    for (; i < files.Count() && method == Method::None; ++i) {
        if (stop.load(std::memory_order_relaxed)) return false;
        const std::string path(files.Native(i));
        const Descriptor file(openat(top.get(), path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (file.get() < 0) continue;
        if (extents && !AddressOf(file.get(), Method::Extents, found[i])) extents = false;
        if (found[i] != kNoAddress) {
            method = Method::Extents;
            continue;
        }
        if (blocks && !AddressOf(file.get(), Method::Blocks, found[i])) blocks = false;
        if (found[i] != kNoAddress) {
            method = Method::Blocks;
            continue;
        }
        if ((!extents && !blocks) || ++tried == kFilesToTry) return false;
    }
    if (method == Method::None) return false;
    AskTheRest(top.get(), files, method, i, found, stop);
    if (stop.load(std::memory_order_relaxed)) return false;
    addresses = std::move(found);
    return true;
}
