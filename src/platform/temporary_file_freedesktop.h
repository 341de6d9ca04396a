#pragma once

#include <sys/types.h>

#include <string>

// Creates a new hidden file with a unique name in the folder of `target`,
// for writing, with `mode` less the umask. Returns its descriptor and sets
// `name`; -1 with errno set when none could be made.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& name);
