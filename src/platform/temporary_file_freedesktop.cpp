#include "platform/temporary_file_freedesktop.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>

#include <random>

int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        name = folder + ".ostrel-" + suffix + ".tmp";
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}
