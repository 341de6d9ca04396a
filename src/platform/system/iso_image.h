#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_list.h"

// Where an ISO 9660 image's files begin, from the image's own directory
// records: for a disc whose file system gives no physical addresses.

// Fills `addresses` with the byte offset in the image (a file or a device)
// of the first data of each of `files`, listed below `folder` (a path in
// the image as a mount shows it: empty, or ending with '/'). Names are
// matched as the system's driver shows them: Rock Ridge names where the
// image has them, else Joliet's, else the plain names lower-cased without
// their version. False, with nothing filled, when the image cannot be read,
// is not ISO 9660, is damaged, lacks one of the files, or would cost more
// than an image of its size can honestly need; also soon after `stop` is
// set. Only the folders on the files' paths are read.
bool IsoImageAddresses(const std::string& image, const std::string& folder, const FileList& files,
                       std::vector<std::uint64_t>& addresses, const std::atomic<bool>& stop);
