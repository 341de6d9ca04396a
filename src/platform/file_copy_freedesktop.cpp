#include <errno.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_copy.h"
#include "platform/native_paths_freedesktop.h"
#include "platform/posix_text_freedesktop.h"
#include "platform/temporary_file_freedesktop.h"

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 30;

class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Closing reports the last write errors on some file systems.
    int Close() {
        const int result = close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int m_fd;
};

// The kernel refuses these combinations of files and file systems; a plainer
// way of copying still works for them.
bool Unsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

int CopyByReadWrite(int in, int out) {
    std::vector<char> buffer(std::size_t{1} << 17);
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += put;
        }
    }
}

// Copies the rest of `in` to `out`, each from its current offset, so every
// fallback carries on where the one before stopped. Returns 0 or an errno.
int CopyData(int in, int out, off_t size) {
    off_t copied = 0;
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        // Some file systems report an empty file through this call alone.
        if (n == 0 && (copied > 0 || size == 0)) return 0;
        if (n == 0) break;
        if (errno == EINTR) continue;
        if (Unsupported(errno)) break;
        return errno;
    }
    for (;;) {
        const ssize_t n = sendfile(out, in, nullptr, kChunk);
        if (n > 0) continue;
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        if (Unsupported(errno)) break;
        return errno;
    }
    return CopyByReadWrite(in, out);
}

bool Fail(wxString* reason, const wxString& why) {
    if (reason) *reason = why;
    return false;
}

bool Fail(wxString* reason, int error) { return Fail(reason, ErrorText(error)); }

}  // namespace

bool CopyFileReplacing(const wxString& from, const wxString& to, wxString* reason) {
    return CopyNativeFile(ToFileSystem(from), ToFileSystem(to), reason);
}

FolderCopy::FolderCopy(const wxString& source, const wxString& destination)
    : m_source(ToFileSystem(source)), m_destination(ToFileSystem(destination)) {}

std::string FolderCopy::Target(const FileList& files, std::size_t i) const {
    std::string target = m_destination;
    target.append(files.Native(i));
    return target;
}

wxString FolderCopy::TargetPath(const FileList& files, std::size_t i) const {
    return FromFileSystem(Target(files, i).c_str());
}

bool FolderCopy::MakeTargetFolder(const FileList& files, std::size_t i, wxString* reason) const {
    std::string folder = Target(files, i);
    folder.erase(folder.rfind('/'));
    return MakeNativeFolderTree(std::move(folder), reason);
}

bool FolderCopy::Copy(const FileList& files, std::size_t i, wxString* reason) const {
    std::string source = m_source;
    source.append(files.Native(i));
    return CopyNativeFile(source, Target(files, i), reason);
}

bool CopyNativeFile(const std::string& source, const std::string& target, wxString* reason) {
    // Non-blocking so that a FIFO in place of a file cannot hang the copy.
    Descriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.get() < 0) return Fail(reason, errno);
    struct stat sourceStat;
    if (fstat(in.get(), &sourceStat) != 0) return Fail(reason, errno);
    if (!S_ISREG(sourceStat.st_mode)) return Fail(reason, wxString("Not a regular file"));

    // A link in the target's place is replaced like any file, not written
    // through.
    struct stat targetStat;
    if (lstat(target.c_str(), &targetStat) == 0) {
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino) {
            return true;  // The file is its own target: it is in place already.
        }
        if (S_ISDIR(targetStat.st_mode)) return Fail(reason, EISDIR);
    }

    std::string temporary;
    Descriptor out(CreateTemporaryBeside(target, sourceStat.st_mode & 0777, temporary));
    if (out.get() < 0) return Fail(reason, errno);

    int error = CopyData(in.get(), out.get(), sourceStat.st_size);
    const int closeError = out.Close();
    if (error == 0) error = closeError;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return Fail(reason, error);
    }
    return true;
}
