#pragma once

// Hidden temporary files are named ".ostrel-" + 16 hexadecimal digits +
// ".tmp", so that an installation can recognise its own leftovers and
// nothing else.

#include "platform/native_string.h"

// A fresh name of that form (not created).
NativeString TemporaryName();

// True for names of exactly that form.
bool IsTemporaryName(NativeStringView name);

// What every such name begins with, for searches by pattern.
NativeString TemporaryPrefix();
