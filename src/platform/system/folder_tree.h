#pragma once

#include "platform/error.h"
#include "platform/native_string.h"

// Makes `path` (in the system's form) with every missing level; no error
// when it is a folder afterwards.
Error MakeNativeFolderTree(NativeString path);
