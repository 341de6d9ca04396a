// copy_file_range, then sendfile, then read and write: each way carries on
// where the one before stopped, and a way a file system refuses is not
// tried again in the same copy. Sparse files keep their holes. A copy that
// hashes takes the plain way alone: the kernel's ways never show the bytes.

#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>

#include "posix/system_calls.h"

namespace {

// Small enough that the progress moves within a large file on a slow
// drive; a call per 2 MiB costs nothing beside the data.
constexpr std::size_t kChunk = std::size_t{2} << 20;

Error CopyError(int code) { return Error::System(Error::Operation::Write, code); }
Error LastError() { return CopyError(errno); }
Error ReadError() { return Error::System(Error::Operation::Read, errno); }
Error ChangedSize() { return Error::Own(Error::Operation::Write, Error::Reason::ChangedSize); }

enum class Method { Kernel, SendFile, ReadWrite };

// Moves up to `length` bytes from the current offset of `in` to that of `out`;
// `readFailed` tells, for the plain way, which side a failure was on.
ssize_t Move(Method method, int in, int out, std::size_t length, bool& readFailed, Sha256* hash) {
    switch (method) {
        case Method::Kernel:
            return copy_file_range(in, nullptr, out, nullptr, length, 0);
        case Method::SendFile:
            return sendfile(out, in, nullptr, length);
        case Method::ReadWrite:
            break;
    }
    return ReadAndWrite(in, out, length, readFailed, hash);
}

// Copies `length` bytes from the current offsets. With `probe`, one byte more
// is asked for, so that a source that grew is seen without another call.
Error CopyStream(int in, int out, off_t length, bool probe, KernelSupport& support, Sha256* hash) {
    Method method = hash                   ? Method::ReadWrite
                    : support.noKernelCopy ? Method::SendFile
                                           : Method::Kernel;
    off_t copied = 0;
    for (;;) {
        const off_t remaining = length - copied + (probe ? 1 : 0);
        const std::size_t request = static_cast<std::size_t>(std::min<off_t>(remaining, kChunk));
        if (request == 0) return {};
        bool readFailed = false;
        const ssize_t n = Move(method, in, out, request, readFailed, hash);
        if (n > 0) {
            copied += n;
            support.written.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
            if (copied > length) return ChangedSize();
            if (copied == length && (!probe || static_cast<std::size_t>(n) < request)) return {};
            continue;
        }
        if (n == 0) {
            if (copied == length) return {};
            // Some file systems report an unsupported copy this way.
            if (copied == 0 && method != Method::ReadWrite) {
                method = method == Method::Kernel ? Method::SendFile : Method::ReadWrite;
                continue;
            }
            return ChangedSize();
        }
        if (errno == EINTR) continue;
        if (method == Method::ReadWrite) return readFailed ? ReadError() : LastError();
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EROFS) {
            return LastError();
        }
        if (!IsUnsupported(errno)) {
            // The faster ways do not say which side failed: the plain way
            // tries the rest again and tells a medium's fault, which the
            // person may mend, from the target's.
            method = Method::ReadWrite;
            continue;
        }
        if (method == Method::Kernel) {
            if (errno == EXDEV || errno == ENOSYS) support.noKernelCopy = true;
            method = Method::SendFile;
        } else {
            method = Method::ReadWrite;
        }
    }
}

// Copies only the data regions of a file with holes, leaving the holes.
Error CopySparse(int in, int out, off_t size, KernelSupport& support, Sha256* hash) {
    off_t position = 0;
    while (position < size) {
        const off_t data = lseek(in, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) return ReadError();
        if (data >= size) break;
        off_t hole = lseek(in, data, SEEK_HOLE);
        if (hole < 0) return ReadError();
        hole = std::min(hole, size);
        if (lseek(in, data, SEEK_SET) < 0 || lseek(out, data, SEEK_SET) < 0) return LastError();
        if (hash) hash->AddZeros(static_cast<std::size_t>(data - position));
        if (const Error error = CopyStream(in, out, hole - data, false, support, hash)) {
            return error;
        }
        position = hole;
    }
    if (hash && position < size) hash->AddZeros(static_cast<std::size_t>(size - position));
    if (ftruncate(out, size) != 0) return LastError();
    struct stat after;
    if (fstat(in, &after) != 0) return ReadError();
    if (after.st_size != size) return ChangedSize();
    return {};
}

}  // namespace

Error CopyFileData(int in, int out, const struct stat& source, KernelSupport& support,
                   Sha256* hash) {
    // Fewer blocks than the size needs: there are holes worth keeping.
    const bool sparse = source.st_size > 0 && source.st_blocks * 512 < source.st_size;
    if (sparse) {
        const Error error = CopySparse(in, out, source.st_size, support, hash);
        // A file system that cannot tell holes: copy it whole instead.
        if (!error.Is(EINVAL) && !error.Is(ENXIO)) return error;
        if (hash) hash->Finish();
        if (lseek(in, 0, SEEK_SET) < 0 || lseek(out, 0, SEEK_SET) < 0 || ftruncate(out, 0) != 0) {
            return LastError();
        }
    }
    return CopyStream(in, out, source.st_size, true, support, hash);
}
