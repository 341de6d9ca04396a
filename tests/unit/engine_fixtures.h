#pragma once

// Temporary trees, environment overrides and an observer that records what
// the engine reported, shared by the engine and platform tests.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/string.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "install/copy_observer.h"

// Test messages show texts as texts.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << text.utf8_str().data(); }

namespace engine_test {

namespace fs = std::filesystem;

inline wxString Wx(const fs::path& path) { return wxString::FromUTF8(path.string()); }
inline wxString WxFolder(const fs::path& path) { return Wx(path) + "/"; }

inline void WriteFile(const fs::path& path, const std::string& content, mode_t mode = 0644) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    chmod(path.c_str(), mode);
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::string();
    std::string content(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

inline mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Every entry below `root` as a relative path, folders ending with '/',
// links not followed.
inline std::set<std::string> TreeOf(const fs::path& root) {
    std::set<std::string> entries;
    if (!fs::exists(root)) return entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string relative = fs::relative(it->path(), root).string();
        if (it->is_directory() && !it->is_symlink()) relative += '/';
        entries.insert(relative);
    }
    return entries;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "ostrel-engine-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / fs::u8path(name); }

  private:
    fs::path m_path;
};

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A size-limited tmpfs at `where` for as long as the object lives; mounted()
// is false when the machine does not allow it, and why() says why.
class SmallTmpfs {
  public:
    SmallTmpfs(const fs::path& where, const std::string& size) : m_where(where) {
        fs::create_directories(where);
        const std::string options = "size=" + size;
        m_mounted = mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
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

// Runs `body` in a child process as the unprivileged user "nobody", where
// permissions apply even when the tests run as root. Returns the child's
// exit status; `body` returns 0 for success.
inline int RunAsNobody(const std::function<int()>& body) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 121;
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

// An exFAT file system in an image file, mounted through FUSE at `where` for
// as long as the object lives: a case-insensitive target without a kernel
// module. mounted() is false when the machine does not allow it, and why()
// says why.
class FuseExfat {
  public:
    FuseExfat(const fs::path& image, const fs::path& where) : m_where(where) {
        if (getuid() != 0) {
            m_why = "mounting needs root";
            return;
        }
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "no /dev/fuse here";
            return;
        }
        fs::create_directories(where);
        const auto [made, madeOutput] = RunShell("truncate -s 64M " + Quoted(image) +
                                                 " && mkfs.exfat " + Quoted(image) + " >/dev/null");
        if (made != 0) {
            m_why = "cannot make an exFAT image: " + madeOutput;
            return;
        }
        // exfat-fuse wants a block device: a loop device over the image.
        const auto [looped, device] = RunShell("losetup -f --show " + Quoted(image));
        if (looped != 0) {
            m_why = "no loop device: " + device;
            return;
        }
        m_device = device.substr(0, device.find('\n'));
        const auto [mounted, output] =
            RunShell("mount.exfat-fuse " + Quoted(m_device) + " " + Quoted(where));
        m_mounted = mounted == 0;
        if (!m_mounted) m_why = "cannot mount exFAT through FUSE: " + output;
    }
    ~FuseExfat() {
        if (m_mounted) RunShell("umount " + Quoted(m_where));
        if (!m_device.empty()) RunShell("losetup -d " + Quoted(m_device));
    }
    FuseExfat(const FuseExfat&) = delete;
    FuseExfat& operator=(const FuseExfat&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

  private:
    fs::path m_where;
    std::string m_device;
    bool m_mounted = false;
    std::string m_why;
};

// Writes down every call of the engine, in order, as short words. Progress
// is kept as its first and its latest value, with a check that no value went
// back or passed the count.
class RecordingObserver : public CopyObserver {
  public:
    std::vector<std::string> events;
    bool progressInOrder = true;
    std::function<void()> onCopyBegin;

    void OnInstallBegin() override { events.push_back("install-begin"); }
    void OnCopyBegin(int count) override {
        m_count = count;
        m_last = -1;
        events.push_back("begin " + std::to_string(count));
        if (onCopyBegin) onCopyBegin();
    }
    void OnCopyProgress(int done) override {
        if (done < m_last || done > m_count) progressInOrder = false;
        if (m_last >= 0 && events.size() >= 2 &&
            events[events.size() - 2].rfind("progress ", 0) == 0) {
            events.pop_back();
        }
        m_last = done;
        events.push_back("progress " + std::to_string(done));
    }
    void OnCopyEnd() override { events.push_back("end"); }
    void OnInstallEnd() override { events.push_back("install-end"); }

  private:
    int m_count = 0;
    int m_last = -1;
};

// What a faithful recorder sees of a copy of `count` files.
inline std::vector<std::string> ProgressOf(int count) {
    std::vector<std::string> events = {"begin " + std::to_string(count), "progress 0"};
    if (count > 0) events.push_back("progress " + std::to_string(count));
    events.push_back("end");
    return events;
}

}  // namespace engine_test
