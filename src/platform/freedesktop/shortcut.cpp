#include "platform/shortcut.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include "freedesktop/desktop_entry.h"
#include "posix/file_system_text.h"
#include "posix/temporary_file.h"

namespace {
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
