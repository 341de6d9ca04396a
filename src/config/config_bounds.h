#pragma once

#include <cstddef>

// What the wizard lets one config.xml cost, and the names the publisher's
// checker gives them. Far more than a real config.xml needs (22 languages
// of a long licence are about a million characters), and each small enough
// that the worst document within them loads in well under 100 MB.
enum class ConfigBound {
    None,
    FileSize,          // config.xml, or a grammar or entity file it names
    Depth,             // elements nested
    Text,              // characters of element text, entities expanded
    EntityExpansions,  // entity references expanded
    Memory,            // the parser's memory: what entities or defaults multiply
};

namespace ConfigLimit {
// Bytes of each file the parser reads, checked before it reads it: the
// text bound's million characters fit twice over, even as UTF-16.
inline constexpr std::size_t kFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kDepth = 1000;
inline constexpr std::size_t kTextCharacters = 1024 * 1024;
inline constexpr std::size_t kEntityExpansions = 1000;
inline constexpr std::size_t kMemoryBytes = 48 * 1024 * 1024;
}  // namespace ConfigLimit

// "file size", "nesting depth", "element text", "entity expansions",
// "parser memory", or "" for None.
const char* ConfigBoundName(ConfigBound bound);
