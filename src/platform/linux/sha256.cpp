// OpenSSL's EVP interface: the library picks the processor's SHA
// extensions or vector code itself.

#include "platform/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <new>
#include <vector>

#include "posix/descriptor.h"

struct Sha256::State {
    EVP_MD_CTX* context = nullptr;
    // Freeing a null context does nothing, so this also holds when the constructor throws before
    // it has one.
    ~State() { EVP_MD_CTX_free(context); }
};

namespace {
// Readies a new or finished context for a message; a refusal by the library is reported as
// std::bad_alloc.
void Start(EVP_MD_CTX* context) {
    if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}
}  // namespace

Sha256::Sha256() : m_state(std::make_unique<State>()) {
    m_state->context = EVP_MD_CTX_new();
    if (!m_state->context) throw std::bad_alloc();
    Start(m_state->context);
}

// Defaulted here, where State is complete, as unique_ptr needs to delete it.
Sha256::~Sha256() = default;

void Sha256::Add(const void* data, std::size_t size) {
    if (size > 0) EVP_DigestUpdate(m_state->context, data, size);
}

Sha256Digest Sha256::Finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state->context, digest.data(), &length);
    // A finalised context takes no more data; starting it again lets the same object hash another
    // message.
    Start(m_state->context);
    return digest;
}

Error DigestFile(const wxString& path, Sha256Digest& digest) {
    // Non-blocking, so that opening a FIFO without a writer does not wait.
    Descriptor in(open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.get() < 0) return Error::System(Error::Operation::Open, errno);
    Sha256 hash;
    std::vector<unsigned char> buffer(std::size_t{1} << 17);
    for (;;) {
        const ssize_t got = read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Error::System(Error::Operation::Read, errno);
        if (got == 0) break;
        hash.Add(buffer.data(), static_cast<std::size_t>(got));
    }
    // Reached only at the end of the file: after an error the caller's digest is untouched.
    digest = hash.Finish();
    return {};
}
