/*
 * Lowers the case of a name one character at a time, so that names differing only in case can
 * compare equal. ASCII is folded directly; other characters are decoded, lowered through a fixed
 * UTF-8 locale and encoded again. A byte that does not decode is copied alone, and decoding
 * resumes at the next one. The result can differ in length from the name, as a lower-case form may
 * take more or fewer bytes.
 */
#include "system/case_folding.h"

#include <locale.h>
#include <wctype.h>

#include <utility>

namespace {

// One character decoded from UTF-8 at `i`, and its length; length 0 for
// bytes that are not UTF-8.
std::pair<char32_t, std::size_t> DecodeUtf8(NativeStringView text, std::size_t i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || i + length > text.size()) return {0, 0};
    // Keeps the payload bits of the lead byte: for length 2 the mask is 0x7F >> 2 = 0x1F, so C3 89
    // gives 3, then 3 << 6 | 9 = 0xC9.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    return {c, length};
}

// The reverse of the decoding: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Names are bytes, mostly UTF-8: folded whatever the process's locale;
// bytes that are not UTF-8 stay as they are.
NativeString FoldedName(NativeStringView name) {
    // Made once, at the first call, and kept for the life of the process; when the system lacks
    // this locale it is null and only ASCII is folded.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            ++i;
            continue;
        }
        const auto [wide, length] = DecodeUtf8(name, i);
        if (length == 0) {
            folded += name[i++];
            continue;
        }
        AppendUtf8(folded, utf8 ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(wide), utf8))
                                : wide);
        i += length;
    }
    return folded;
}
