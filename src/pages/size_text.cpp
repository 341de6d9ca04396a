/*
 * Picks the unit and counts its tenths in integers alone, then joins whole part, translated
 * separator and last digit, so no floating-point error can turn the rounding the other way.
 */
#include "pages/size_text.h"

#include <wx/translation.h>

#include "pages/texts.h"

wxString SizeText(std::uint64_t bytes, Rounding rounding) {
    static const char* const units[] = {Text::Bytes, Text::Kilobytes, Text::Megabytes,
                                        Text::Gigabytes, Text::Terabytes};
    constexpr std::size_t kLast = sizeof units / sizeof units[0] - 1;
    if (bytes < 1000) {
        return wxString::Format(wxGetTranslation(units[0]),
                                wxString::Format("%llu", static_cast<unsigned long long>(bytes)));
    }
    std::size_t unit = 1;
    std::uint64_t tenth = 100;  // the bytes of a tenth of the unit
    while (unit < kLast && bytes / 1000 >= tenth * 10) {
        ++unit;
        tenth *= 1000;
    }
    for (;;) {
        // Rounding up, 999,950 bytes give 9999 + 1 = 10000 tenths of a kilobyte; the next pass
        // counts from the bytes again, 9 + 1 = 10, and shows 1.0 of the next unit. Rounding down
        // stops at 999.9.
        const std::uint64_t tenths =
            bytes / tenth + (rounding == Rounding::Up && bytes % tenth != 0 ? 1 : 0);
        // Rounded up to 1000.0 of a unit: the next unit says it better.
        if (tenths >= 10000 && unit < kLast) {
            ++unit;
            tenth *= 1000;
            continue;
        }
        const wxString number =
            wxString::Format("%llu", static_cast<unsigned long long>(tenths / 10)) +
            wxGetTranslation(Text::DecimalSeparator) +
            wxString::Format("%u", static_cast<unsigned>(tenths % 10));
        return wxString::Format(wxGetTranslation(units[unit]), number);
    }
}
