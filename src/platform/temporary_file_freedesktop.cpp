/*
 * Makes hidden temporary files under random names and recognises such names again. Both creators
 * draw a name and open it with O_EXCL, so the open itself settles whether the name was free, and a
 * taken one leads to another draw. Generator and recogniser share the prefix, suffix and digit
 * count, so a change to these alters both.
 */
#include "platform/temporary_file_freedesktop.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include <random>

namespace {
constexpr char kPrefix[] = ".ostrel-";
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kDigits = 16;
}  // namespace

std::string TemporaryName() {
    // One generator per thread: the copy's workers make names at once.
    thread_local std::mt19937_64 random{std::random_device{}()};
    char digits[kDigits + 1];
    snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return std::string(kPrefix) + digits + kSuffix;
}

bool IsTemporaryName(const char* name) {
    const std::size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    // 8 + 16 + 4 makes 28 characters; checking this first keeps the offsets used below inside the
    // name.
    if (strlen(name) != prefix + kDigits + suffix) return false;
    if (strncmp(name, kPrefix, prefix) != 0 || strcmp(name + prefix + kDigits, kSuffix) != 0) {
        return false;
    }
    for (std::size_t i = prefix; i < prefix + kDigits; ++i) {
        const char c = name[i];
        // Upper-case digits are refused, since %016llx writes lower case.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

int CreateTemporaryIn(int folder, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName();
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only EEXIST is worth another draw; other errors return at once with errno as openat left
        // it.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + TemporaryName();
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}
