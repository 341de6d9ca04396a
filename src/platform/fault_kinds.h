#pragma once

#include "platform/error.h"

// Failures the installation answers as a whole rather than file by file.

// The target's volume (or the user's share of it) is full.
bool IsNoSpace(const Error& error);

// Reading the medium failed in a way that trying again may mend: a read
// error of the device, or the medium gone from under the copy.
bool IsMediumFault(const Error& error);
