// CNG's SHA-256 provider, opened once for the process; each hash object is
// cheap beside it.

#include "platform/sha256.h"

#include <windows.h>
// bcrypt.h needs the types windows.h declares.
#include <bcrypt.h>

#include <algorithm>
#include <new>
#include <vector>

#include "windows/wide_paths.h"

namespace {

// The static is initialized once, even when several threads arrive together. A failed open is
// remembered as null, so each later Sha256 constructor throws.
BCRYPT_ALG_HANDLE Algorithm() {
    static const BCRYPT_ALG_HANDLE algorithm = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        // BCrypt functions return an NTSTATUS, where a negative value is an error.
        if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr,
                                        BCRYPT_HASH_REUSABLE_FLAG) < 0) {
            return BCRYPT_ALG_HANDLE{nullptr};
        }
        return handle;
    }();
    return algorithm;
}

}  // namespace

struct Sha256::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
    // Runs also when the Sha256 constructor throws, as m_state is complete by then; the null check
    // covers a hash that was never created.
    ~State() {
        if (hash) BCryptDestroyHash(hash);
    }
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {
    const BCRYPT_ALG_HANDLE algorithm = Algorithm();
    if (!algorithm || BCryptCreateHash(algorithm, &m_state->hash, nullptr, 0, nullptr, 0,
                                       BCRYPT_HASH_REUSABLE_FLAG) < 0) {
        throw std::bad_alloc();
    }
}

Sha256::~Sha256() = default;

void Sha256::Add(const void* data, std::size_t size) {
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    while (size > 0) {
        // BCryptHashData takes a 32-bit length, so larger data go in pieces of at most 1 GiB: 2.5
        // GiB becomes 1, 1 and 0.5.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
        BCryptHashData(m_state->hash, bytes, piece, 0);
        bytes += piece;
        size -= piece;
    }
}

// Ends the current message; the same object can then take the data of another.
Sha256Digest Sha256::Finish() {
    Sha256Digest digest{};
    // A reusable hash starts afresh once finished.
    BCryptFinishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    return digest;
}

// Hashes the file in 64 KiB reads, so memory use does not depend on its size. On an error `digest`
// keeps what it held.
Error DigestFile(const wxString& path, Sha256Digest& digest) {
    const HANDLE in = CreateFileW(ExtendedPath(ToWide(path)).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) return Error::System(Error::Operation::Open, GetLastError());
    Sha256 hash;
    std::vector<unsigned char> buffer(1 << 16);
    Error error;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            error = Error::System(Error::Operation::Read, GetLastError());
            break;
        }
        // A successful read of 0 bytes is the end of the file. An empty file stops here at once
        // and gets the digest of no data.
        if (got == 0) break;
        hash.Add(buffer.data(), got);
    }
    CloseHandle(in);
    // After a failed read the hash covers only part of the file, so it is dropped.
    if (!error) digest = hash.Finish();
    return error;
}
