#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

#include "install/copy_observer.h"
#include "platform/file_list.h"

// The medium's disc order, found on a thread of its own: reading a disc's
// records can take a while, and meanwhile the calling thread serves the
// observer as during the copy, so that the progress dialog paints and a
// stop is heard. False, with `order` of no use, when the person stopped the
// installation meanwhile; the search is then told to give up, and waited for.
bool SearchDiscOrder(const wxString& source, const FileList& files, CopyObserver& observer,
                     std::vector<std::size_t>& order);
