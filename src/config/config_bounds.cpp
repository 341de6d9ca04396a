/*
 * Maps a bound to fixed words in a switch without a default, so that a compiler which checks enum
 * switches can point out a new bound that has no name yet.
 */
#include "config/config_bounds.h"

const char* ConfigBoundName(ConfigBound bound) {
    switch (bound) {
        case ConfigBound::None:
            break;
        case ConfigBound::FileSize:
            return "file size";
        case ConfigBound::Depth:
            return "nesting depth";
        case ConfigBound::Text:
            return "element text";
        case ConfigBound::EntityExpansions:
            return "entity expansions";
        case ConfigBound::Memory:
            return "parser memory";
    }
    return "";
}
