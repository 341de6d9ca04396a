#pragma once

#include <cstddef>

// A compiled message catalogue (.mo) built into the program: "ostrel" for
// Ostrel's own texts, "wxstd" for the toolkit's.
struct EmbeddedCatalogue {
    const char* domain;
    const char* language;
    const unsigned char* data;
    size_t size;
};

// Generated at build time from po/ and wxWidgets' translations.
extern const EmbeddedCatalogue kEmbeddedCatalogues[];
extern const size_t kEmbeddedCatalogueCount;
