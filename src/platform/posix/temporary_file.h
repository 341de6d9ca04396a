#pragma once

#include <sys/types.h>

#include <string>

// Temporary files named as system/temporary_name.h says.

// Creates a new temporary file in the folder of `target`, for writing, with
// `mode` less the umask. Returns its descriptor and sets `name`; -1 with
// errno set when none could be made.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name);

// The same inside the open folder `folder`; `name` is the bare name.
int CreateTemporaryIn(int folder, mode_t mode, std::string& name);

// Removes this installer's temporary files and folders left in the open
// `folder` by a copy that was killed; names of exactly that form only.
void RemoveStaleTemporaries(int folder);

// Removes `name` in `folder`, a file or a whole folder, without following
// links.
void RemoveTree(int folder, const char* name);
