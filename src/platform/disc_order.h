#pragma once

// The order in which a medium's files lie on it, for reading it with as
// few seeks as possible.

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "platform/file_list.h"

// The indices of every file of `files` (listed below `root`), each once,
// in the order of their data on the device where the system tells it
// (physical addresses); otherwise in the medium's own directory order: each
// folder's entries as the system lists them, its subfolders' files in
// their place among them. Files the system says nothing of keep their
// place after the file listed before them. Soon after `stop` is set it
// gives up finding the order (and gives every file once all the same).
std::vector<std::size_t> DiscOrder(const wxString& root, const FileList& files,
                                   const std::atomic<bool>& stop);
