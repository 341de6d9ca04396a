#pragma once

#include <string>

// 0 when the extended `path` is a folder, otherwise why not (a Win32 code).
unsigned long FolderError(const std::wstring& path);
