/*
 * Decides whether the launcher's variables speak of this process and, if so, takes the desktop id
 * from the file's path. The process id is checked first, since inherited variables may name
 * another process's entry.
 */
#include "freedesktop/launched_entry.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char kSuffix[] = ".desktop";

bool IsOurs(const char* pid, long self, long parent) {
    if (!pid || !*pid) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(pid, &end, 10);
    // "12x" is refused by what is left at `end`, an overflow by errno, which strtol never clears
    // itself.
    if (errno != 0 || *end != '\0' || value <= 0) return false;
    return value == self || value == parent;
}
}  // namespace

std::string LaunchedDesktopId(const char* file, const char* pid, long self, long parent) {
    if (!file || !IsOurs(pid, self, parent)) return {};
    const char* slash = std::strrchr(file, '/');
    const std::string id = slash ? slash + 1 : file;
    const std::size_t suffix = sizeof kSuffix - 1;
    // With `<=`, a bare ".desktop", which has no name before the suffix, is refused too.
    if (id.size() <= suffix || id.compare(id.size() - suffix, suffix, kSuffix) != 0) return {};
    for (const unsigned char c : id) {
        if (c < 0x20 || c == 0x7f) return {};
    }
    return id;
}

std::string LaunchedDesktopId() {
    return LaunchedDesktopId(std::getenv("GIO_LAUNCHED_DESKTOP_FILE"),
                             std::getenv("GIO_LAUNCHED_DESKTOP_FILE_PID"), getpid(), getppid());
}
