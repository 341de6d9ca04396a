#pragma once

#include <string>

// Makes `path` (in the file system's own form) with every missing level.
// Returns 0 when it is a folder afterwards, otherwise an errno value.
int MakeNativeFolderTree(std::string path);

// Opens the folder `path` relative to the open folder `base` (AT_FDCWD for
// the working folder) as a path descriptor for the *at calls, one level at
// a time when the path is longer than the system accepts at once. Returns
// -1 with errno set on failure.
int OpenFolderAt(int base, const std::string& path);
