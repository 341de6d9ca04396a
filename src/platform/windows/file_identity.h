#pragma once

#include <string>

#include "system/written_names.h"

// A file or folder (`path` extended) as the system knows it, whatever name
// reaches it; false when it cannot be opened.
bool IdentityOf(const std::wstring& path, FolderIdentity& identity);
