#pragma once

#include <string>

// Opens the folder `path` relative to the open folder `base` (AT_FDCWD for
// the working folder) to reach the files below it with the *at calls, one
// level at a time when the path is longer than the system accepts at once.
// Returns -1 with errno set on failure.
int OpenFolderAt(int base, const std::string& path);
