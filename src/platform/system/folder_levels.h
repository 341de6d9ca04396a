#pragma once

// What each system gives for making folders, below the algorithms that hold
// everywhere (folder_tree.cpp, folders.cpp).

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

#include "platform/error.h"
#include "platform/native_string.h"

// `path` in the form handed to the system (on Windows the \\?\ form).
NativeString SystemPath(const wxString& path);

// How many leading characters of a path in that form name its root ("/",
// "\\?\C:\"), which is never made.
std::size_t RootLength(NativeStringView path);

bool IsNativeFolder(const NativeString& path);

// Creates the last level of `path` (permission 0777 less the umask where
// the system has permissions); an existing folder is a failure.
Error MakeFolderLevel(const NativeString& path);

// Removes the empty folder `path`.
Error RemoveFolderLevel(const NativeString& path);

// A folder's last access and change times, kept so that a probe that makes
// and removes an entry there can put them back and leave no trace.
struct FolderTimes {
    bool known = false;
    std::int64_t access[2] = {0, 0};  // the system's own units
    std::int64_t modified[2] = {0, 0};
};
FolderTimes ReadFolderTimes(const NativeString& path);
void PutFolderTimesBack(const NativeString& path, const FolderTimes& times);

// The system's codes for these failures.
extern const long kAlreadyExistsCode;
extern const long kNoSuchFolderCode;
extern const long kNotAFolderCode;
