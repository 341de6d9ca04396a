#pragma once

// The record of the names a commit gives, as its journal keeps it on both
// systems: each name's folder, temporary and name, each ended by a null
// character (which no name can hold), then three empty fields.

#include <vector>

#include "platform/native_string.h"

// A name that a commit gives: the temporary `temporary` in `folder` (a path
// below the target, "" for the target itself) becomes `name`. On Windows
// the folder ends with a separator, and so does a folder's `name`: it never
// replaces anything.
struct StagedName {
    NativeString folder;
    NativeString temporary;
    NativeString name;
};

// The record of `names`, in characters.
NativeString CommitRecord(const std::vector<StagedName>& names);

// The names of a complete record: whole entries, each with a temporary and
// a name, then the end. A record the device did not get whole (cut short,
// or with zeros where its end did not arrive) is not one: false.
bool ReadCommitRecord(const NativeString& text, std::vector<StagedName>& names);
