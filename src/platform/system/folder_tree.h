#pragma once

#include <vector>

#include "platform/error.h"
#include "platform/native_string.h"
#include "system/folder_levels.h"

// The levels one MakeNativeFolderTree call made, so that they can be taken
// back and leave no trace.
class MadeLevels {
  public:
    // Removes the levels, innermost first, while they are empty, and gives
    // the deepest level that was there its times back.
    void TakeBack();

  private:
    friend Error MakeNativeFolderTree(NativeString path, MadeLevels* made);
    std::vector<NativeString> m_levels;  // outermost first
    NativeString m_above;
    FolderTimes m_aboveTimes;
};

// The folder that holds the last level of `path` (in the system's form):
// "." for a bare name, the root for a level right below it.
NativeString ParentLevel(NativeString path);

// Makes `path` (in the system's form) with every missing level; no error
// when it is a folder afterwards. `made`, when given, learns what to take
// back.
Error MakeNativeFolderTree(NativeString path, MadeLevels* made = nullptr);
