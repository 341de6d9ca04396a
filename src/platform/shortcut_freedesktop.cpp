/*
 * Writes a menu shortcut as a desktop entry file. The text goes to a temporary file beside the
 * target, which is renamed over the final name only once it is written and closed without error,
 * so a failure leaves an earlier shortcut as it was.
 */
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/desktop_entry_freedesktop.h"
#include "platform/posix_text_freedesktop.h"
#include "platform/shortcut.h"
#include "platform/temporary_file_freedesktop.h"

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

bool WriteShortcut(const wxString& target, const wxString& linkPath, const wxString& description,
                   wxString* reason) {
    const std::string path = ToFileSystem(linkPath + ShortcutExtension());
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, 0666, temporary);
    int error = fd < 0 ? errno : WriteAll(fd, DesktopEntryText(target, description));
    if (fd >= 0) {
        // close can report a write error too, but an earlier error is kept, as it is the cause.
        if (close(fd) != 0 && error == 0) error = errno;
        // Both names lie in one folder, so the rename stays within it and replaces an existing
        // shortcut in one step.
        if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
        if (error != 0) unlink(temporary.c_str());
    }
    if (error == 0) return true;
    if (reason) *reason = ErrorText(error);
    return false;
}
