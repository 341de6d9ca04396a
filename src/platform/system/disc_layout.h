#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/file_list.h"
#include "platform/native_string.h"

// What the system tells of where a medium's files lie, below DiscOrder.

constexpr std::uint64_t kNoAddress = static_cast<std::uint64_t>(-1);

// The address on the device of the first data of each file of `files`
// (below `root`, which ends with a separator), in one unit for all, or
// kNoAddress for a file the system says nothing of. False, with nothing
// filled, when the system tells no addresses on this medium, or once
// `stop` is set.
bool PhysicalAddresses(const wxString& root, const FileList& files,
                       std::vector<std::uint64_t>& addresses, const std::atomic<bool>& stop);

// The names of the entries of `folder` (files and folders alike, without
// "." and ".."), in the order the system lists them.
void ReadFolderOrder(const wxString& folder, std::vector<NativeString>& names);
