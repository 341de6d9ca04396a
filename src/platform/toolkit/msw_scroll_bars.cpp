/*
 * Leaves the window as it is, so callers need no platform check.
 */
#include "platform/scroll_bars.h"

void KeepScrollBarsShown(void* /*nativeWindow*/) {}
