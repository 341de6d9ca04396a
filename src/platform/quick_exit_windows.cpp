/*
 * Ends the process through _exit, which skips exit handlers and static destructors.
 */
#include <stdlib.h>

#include "platform/quick_exit.h"

void QuickExitFailure() { _exit(-1); }
