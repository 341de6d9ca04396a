#pragma once

#include "platform/native_string.h"

// `name` folded as the system's case-insensitive file systems compare
// names: two names that fold alike reach one file there.
NativeString FoldedName(NativeStringView name);
