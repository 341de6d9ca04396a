/*
 * Builds and recognises temporary names in the system's own character type. FromAscii converts the
 * plain constants wherever they meet a NativeString, so the same code serves narrow and wide
 * characters. What the generator writes is what the recogniser accepts: lower-case hexadecimal,
 * padded with zeros to kDigits.
 */
#include "system/temporary_name.h"

#include <cstring>
#include <random>

namespace {

constexpr char kPrefix[] = ".ostrel-";
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kDigits = 16;

NativeString FromAscii(const char* text) { return NativeString(text, text + std::strlen(text)); }

bool IsHexDigit(NativeChar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

NativeString TemporaryName() {
    // One generator per thread: the copy's workers make names at once.
    thread_local std::mt19937_64 random{std::random_device{}()};
    unsigned long long value = random();
    NativeString digits(kDigits, '0');
    // Filled from the last digit backwards, four bits at a time: 0x2f gives fourteen zeros, then
    // "2f".
    for (std::size_t i = kDigits; i-- > 0; value >>= 4) {
        digits[i] = static_cast<NativeChar>("0123456789abcdef"[value & 0xF]);
    }
    return FromAscii(kPrefix) + digits + FromAscii(kSuffix);
}

bool IsTemporaryName(NativeStringView name) {
    const std::size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    if (name.size() != prefix + kDigits + suffix) return false;
    if (name.substr(0, prefix) != FromAscii(kPrefix) ||
        name.substr(prefix + kDigits) != FromAscii(kSuffix)) {
        return false;
    }
    for (const NativeChar c : name.substr(prefix, kDigits)) {
        if (!IsHexDigit(c)) return false;
    }
    return true;
}

NativeString TemporaryPrefix() { return FromAscii(kPrefix); }
