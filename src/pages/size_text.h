#pragma once

#include <wx/string.h>

#include <cstdint>

// Which way a size is rounded to the tenth it is shown with: a need is
// never shown smaller than it is, nor the space for it larger.
enum class Rounding { Up, Down };

// `bytes` as people read a disk's figures, in their language: "512 B",
// "1.5 kB", "21.3 MB", "4.7 GB" (units of 1000 bytes, one decimal, the
// language's decimal separator).
wxString SizeText(std::uint64_t bytes, Rounding rounding);
