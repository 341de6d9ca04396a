/*
 * Walks a PNG held in memory chunk by chunk, from the signature to IEND, without inflating the
 * pixels. Each chunk must fit in the bytes that remain and match its checksum before its content
 * is looked at, and the first fault ends the walk through Refused. The size comes from IHDR, and
 * the picture counts as readable only when IEND follows at least one IDAT.
 */
#include "check/png_check.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The format's own limit on a width, a height and a chunk's length.
constexpr std::uint32_t kLargest = 0x7fffffffu;

// Each byte is widened before the shift: as a plain int, 0x89 << 24 would not fit.
std::uint32_t BigEndian(const unsigned char* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           std::uint32_t{at[3]};
}

// The checksum every chunk ends with (ISO 3309, as zlib's crc32).
std::uint32_t Crc(const unsigned char* bytes, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Bit depths each colour type allows.
bool ValidDepth(int colourType, int depth) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

PngCheck Refused(const char* problem) {
    PngCheck check;
    check.problem = problem;
    return check;
}

}  // namespace

PngCheck CheckPng(const unsigned char* bytes, std::size_t size) {
    if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) {
        return Refused("it is not a PNG file");
    }
    PngCheck check;
    bool data = false;
    for (std::size_t at = sizeof kSignature;;) {
        // A chunk takes at least 12 bytes: 4 each for length, type and checksum. The next test
        // keeps `at` from passing `size`, so this subtraction cannot wrap.
        if (size - at < 12) return Refused("it ends before its last chunk");
        const std::uint32_t length = BigEndian(bytes + at);
        if (length > kLargest || length > size - at - 12) {
            return Refused("it ends inside a chunk");
        }
        const unsigned char* type = bytes + at + 4;
        const unsigned char* body = type + 4;
        // The checksum covers the type and the body but not the length field, hence length + 4
        // bytes from `type`.
        if (Crc(type, length + 4) != BigEndian(body + length)) {
            return Refused("a chunk's checksum is wrong");
        }
        const bool first = at == sizeof kSignature;
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        // Refuses two cases at once: a first chunk that is not IHDR, and another IHDR later on.
        if (first != header) return Refused("its header is not its first chunk");
        if (header) {
            if (length != 13) return Refused("its header is damaged");
            const std::uint32_t width = BigEndian(body);
            const std::uint32_t height = BigEndian(body + 4);
            if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
                return Refused("its size is not a picture's");
            }
            // The colour type is byte 9 and the depth byte 8, so type 3 with depth 16 is refused
            // here.
            if (!ValidDepth(body[9], body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1) {
                return Refused("its header names a format PNG does not have");
            }
            check.width = static_cast<int>(width);
            check.height = static_cast<int>(height);
        }
        if (std::memcmp(type, "IDAT", 4) == 0) data = true;
        if (std::memcmp(type, "IEND", 4) == 0) {
            if (!data) return Refused("it holds no picture data");
            check.readable = true;
            return check;
        }
        at += 12 + length;
    }
}
