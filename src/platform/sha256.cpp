/*
 * Hashes a run of zeros in pieces of at most 16 KiB: 40000 bytes go in as 16384, 16384 and 7232.
 */
#include "platform/sha256.h"

#include <algorithm>

void Sha256::AddZeros(std::size_t size) {
    static const unsigned char kZeros[1 << 14] = {};
    while (size > 0) {
        const std::size_t piece = std::min(size, sizeof kZeros);
        Add(kZeros, piece);
        size -= piece;
    }
}
