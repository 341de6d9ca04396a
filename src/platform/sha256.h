#pragma once

// SHA-256 through the system's own library (OpenSSL's libcrypto on Linux,
// CNG on Windows): the digests a medium's list of files (SHA256SUMS) holds.

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <memory>

#include "platform/error.h"

using Sha256Digest = std::array<unsigned char, 32>;

// A digest computed piece by piece. Use each object from one thread only.
class Sha256 {
  public:
    // Throws std::bad_alloc when the library cannot give a context.
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(const void* data, std::size_t size);
    // `size` zero bytes, as a file's hole reads.
    void AddZeros(std::size_t size);
    // The digest of everything added; the object starts afresh.
    Sha256Digest Finish();

    struct State;

  private:
    std::unique_ptr<State> m_state;
};

// The digest of the whole file at `path`, read once from its start.
Error DigestFile(const wxString& path, Sha256Digest& digest);
