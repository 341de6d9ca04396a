#pragma once

#include <sys/types.h>

#include <string>

// Hidden temporary files, named ".ostrel-" + 16 hexadecimal digits + ".tmp",
// so that an installation can recognise its own leftovers and nothing else.

// Creates a new temporary file in the folder of `target`, for writing, with
// `mode` less the umask. Returns its descriptor and sets `name`; -1 with
// errno set when none could be made.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name);

// The same inside the open folder `folder`; `name` is the bare name.
int CreateTemporaryIn(int folder, mode_t mode, std::string& name);

// A fresh name of that form (not created).
std::string TemporaryName();

// True for names of exactly that form.
bool IsTemporaryName(const char* name);
