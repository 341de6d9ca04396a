#pragma once

#include <vector>

#include "platform/error.h"
#include "platform/native_string.h"

// Makes `path` (in the system's form) with every missing level; no error
// when it is a folder afterwards. `made`, when given, gets the levels this
// call made, outermost first.
Error MakeNativeFolderTree(NativeString path, std::vector<NativeString>* made = nullptr);
