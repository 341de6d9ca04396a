#pragma once

#include <windows.h>

#include <string>

// Reads the text value `name` of `root`\`subkey` through the wide registry
// functions, of any length; a REG_EXPAND_SZ value comes back expanded.
// ERROR_SUCCESS, or the system's code with `text` untouched: why the key
// cannot be opened or the value read; ERROR_INVALID_DATA for a value that is
// empty or not text.
long ReadRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* name, std::wstring& text);
