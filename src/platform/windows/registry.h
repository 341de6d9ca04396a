#pragma once

#include <windows.h>

#include <string>

// Reads the text value `name` of `root`\`subkey` through the wide registry
// functions, of any length; a REG_EXPAND_SZ value comes back expanded.
// False, with `text` untouched, when the key cannot be opened or the value
// is missing, empty or not text.
bool ReadRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* name, std::wstring& text);
