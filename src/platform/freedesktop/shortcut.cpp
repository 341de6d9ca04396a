#include "platform/shortcut.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "freedesktop/desktop_entry.h"
#include "posix/file_system_text.h"
#include "posix/temporary_file.h"

namespace {
// Far more than an entry with every language's name: anything longer is
// not one of ours.
constexpr std::size_t kLongestEntry = std::size_t{1} << 20;

int WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(put);
    }
    return 0;
}
}  // namespace

wxString ShortcutExtension() { return ".desktop"; }

// Written under a temporary name and renamed into place, so that a menu
// never reads half an entry.
Error WriteShortcut(const wxString& target, const wxString& linkPath, const ShortcutLabel& label) {
    using Operation = Error::Operation;
    const std::string path = ToFileSystem(linkPath + ShortcutExtension());
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, 0666, temporary);
    if (fd < 0) return Error::System(Operation::Create, errno);
    Error error;
    if (const int code = WriteAll(fd, DesktopEntryText(target, label))) {
        error = Error::System(Operation::Write, code);
    }
    // On the device before it takes the name: a power cut must not leave
    // an empty entry in place of the one it replaces.
    if (!error && fsync(fd) != 0) error = Error::System(Operation::Write, errno);
    if (close(fd) != 0 && !error) error = Error::System(Operation::Write, errno);
    if (!error && rename(temporary.c_str(), path.c_str()) != 0) {
        error = Error::System(Operation::Place, errno);
    }
    if (error) unlink(temporary.c_str());
    return error;
}

Error ShortcutTarget(const wxString& linkPath, wxString& target) {
    target.clear();
    const std::string path = ToFileSystem(linkPath + ShortcutExtension());
    // Only a regular file is read: a FIFO by that name would hold the read.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Error::System(Error::Operation::Open, errno);
    struct stat st;
    std::string text;
    Error error;
    if (fstat(fd, &st) != 0) {
        error = Error::System(Error::Operation::Open, errno);
    } else if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kLongestEntry) {
        char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = Error::System(Error::Operation::Read, errno);
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
            if (text.size() > kLongestEntry) break;
        }
    }
    close(fd);
    if (!error && text.size() <= kLongestEntry) target = DesktopEntryTarget(text);
    return error;
}

Error RemoveShortcut(const wxString& linkPath) {
    if (unlink(ToFileSystem(linkPath + ShortcutExtension()).c_str()) == 0) return {};
    return Error::System(Error::Operation::Place, errno);
}
