/*
 * Swaps two existing names in one folder as one atomic step.
 */
#include <fcntl.h>
#include <stdio.h>

#include "posix/system_calls.h"

int ExchangeNames(int folder, const char* first, const char* second) {
    return renameat2(folder, first, folder, second, RENAME_EXCHANGE);
}
