/*
 * Moves one piece of at most 128 KiB per call through a buffer that each thread keeps for itself,
 * so the caller repeats the call until it returns 0.
 */
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "posix/system_calls.h"

ssize_t ReadAndWrite(int in, int out, std::size_t length, bool& readFailed, Sha256* hash) {
    thread_local std::vector<char> buffer(std::size_t{1} << 17);
    const ssize_t got = read(in, buffer.data(), std::min(length, buffer.size()));
    readFailed = got < 0;
    if (got <= 0) return got;
    if (hash) hash->Add(buffer.data(), static_cast<std::size_t>(got));
    // A write may take only part of the piece, so the rest is offered again.
    for (ssize_t done = 0; done < got;) {
        const ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += put;
    }
    return got;
}
