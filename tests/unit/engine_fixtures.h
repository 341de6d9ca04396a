#pragma once

// What the Linux tests need beyond the shared fixtures: environment
// overrides, small and case-insensitive file systems, another user.

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "fixtures.h"
#include "scoped_env.h"

namespace engine_test {

using namespace test_fixtures;

inline mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// A size-limited tmpfs at `where` for as long as the object lives, read-only
// when asked; mounted() is false when the machine does not allow it, and
// why() says why.
class SmallTmpfs {
  public:
    SmallTmpfs(const fs::path& where, const std::string& size, bool readOnly = false)
        : m_where(where) {
        fs::create_directories(where);
        const std::string options = "size=" + size;
        m_mounted =
            mount("tmpfs", where.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
        if (!m_mounted) m_why = std::string("cannot mount a tmpfs here: ") + strerror(errno);
    }
    ~SmallTmpfs() {
        if (m_mounted) umount2(m_where.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

  private:
    fs::path m_where;
    bool m_mounted = false;
    std::string m_why;
};

// Runs `body` in a child process and returns what it reported; a child
// that could not report says how it ended.
inline std::string InChild(const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) return std::string("no pipe: ") + strerror(errno);
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        std::string report = body();
        report += '\n';  // the end, so a report cut short is seen as such
        for (std::size_t at = 0; at < report.size();) {
            const ssize_t written = write(pipe[1], report.data() + at, report.size() - at);
            if (written <= 0) _exit(1);
            at += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(pipe[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (report.empty() || report.back() != '\n') {
        return report + "[the child ended without reporting: " +
               (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                    : "status " + std::to_string(WEXITSTATUS(status))) +
               "]";
    }
    report.pop_back();
    return report;
}

// Runs `body` in a child process as the unprivileged user "nobody", where
// permissions apply even when the tests run as root. `body` returns an
// empty text when everything held, otherwise what did not.
inline std::string AsNobody(const std::function<std::string()>& body) {
    return InChild([&] {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return std::string("cannot become nobody: ") + strerror(errno);
        }
        return body();
    });
}

// "what: got, wanted" when they differ, else nothing: a child's report line.
template <typename T>
std::string Differs(const std::string& what, const T& got, const T& wanted) {
    if (got == wanted) return std::string();
    std::ostringstream line;
    line << what << ": " << testing::PrintToString(got) << ", wanted "
         << testing::PrintToString(wanted) << "\n";
    return line.str();
}

// Runs a command line through the shell; returns its exit status and output.
inline std::pair<int, std::string> RunShell(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

inline std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (const char c : path.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file system made in an image file and mounted from a loop device at
// `where`, for as long as the object lives. mounted() is false when the
// machine does not allow it, and why() says why.
class LoopMount {
  public:
    struct Kind {
        const char* what;  // for why()
        const char* size;
        // Each command line gets the image's path, or the device and the
        // mount point, appended.
        const char* make;
        const char* mount;
        bool fuse;
    };

    LoopMount(const fs::path& image, const fs::path& where, const Kind& kind) : m_where(where) {
        if (getuid() != 0) {
            m_why = "mounting needs root";
            return;
        }
        if (kind.fuse && access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "no /dev/fuse here";
            return;
        }
        fs::create_directories(where);
        const auto [made, madeOutput] =
            RunShell("truncate -s " + std::string(kind.size) + " " + Quoted(image) + " && " +
                     kind.make + " " + Quoted(image) + " >/dev/null");
        if (made != 0) {
            m_why = std::string("cannot make an image of ") + kind.what + ": " + madeOutput;
            return;
        }
        const auto [looped, device] = RunShell("losetup -f --show " + Quoted(image));
        if (looped != 0) {
            m_why = "no loop device: " + device;
            return;
        }
        m_device = device.substr(0, device.find('\n'));
        const auto [mounted, output] =
            RunShell(std::string(kind.mount) + " " + Quoted(m_device) + " " + Quoted(where));
        m_mounted = mounted == 0;
        if (!m_mounted) m_why = std::string("cannot mount ") + kind.what + ": " + output;
    }
    ~LoopMount() {
        if (m_mounted) RunShell("umount " + Quoted(m_where));
        if (!m_device.empty()) RunShell("losetup -d " + Quoted(m_device));
    }
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& device() const { return m_device; }

  private:
    fs::path m_where;
    std::string m_device;
    bool m_mounted = false;
    std::string m_why;
};

// exFAT through FUSE: a case-insensitive target without a kernel module
// (exfat-fuse wants a block device, hence the loop device).
class FuseExfat : public LoopMount {
  public:
    FuseExfat(const fs::path& image, const fs::path& where)
        : LoopMount(image, where,
                    {"exFAT through FUSE", "64M", "mkfs.exfat", "mount.exfat-fuse", true}) {}
};

}  // namespace engine_test
