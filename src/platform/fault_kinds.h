#pragma once

#include "platform/error.h"

// Failures the installation answers as a whole rather than file by file.

// The target's volume (or the user's share of it) is full.
bool IsNoSpace(const Error& error);

// Reading the medium failed in a way that trying again may mend: a read
// error of the device, the medium gone from under the copy, or content
// that differs from the medium's list.
bool IsMediumFault(const Error& error);
