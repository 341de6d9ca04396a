#pragma once

// The walk of a medium. An implementation must list every ordinary file
// below the folder at any depth, however long its path, leave out hidden
// and system files, walk hidden folders, never follow a link to a folder
// (so a loop cannot hang the walk), list a link to a file as a file, and
// say what it left out and why when asked. It must not stop at a folder it
// cannot read.

#include <wx/string.h>

#include <vector>

#include "platform/error.h"
#include "platform/file_list.h"

// A folder of the walk that could not be read, and why.
struct ListingError {
    wxString path;
    Error error;
};

// Why an entry of the medium is not among the listed files.
enum class SkipReason {
    Hidden,          // a file (or link, FIFO...) marked hidden
    NotRegularFile,  // a FIFO, socket, device, dangling or looping link
    LinkToFolder,    // never followed
    Unreadable,      // a folder or link the walk could not read
};

// An entry left out: its full path (the folder's text followed by the
// entry's path below it; a folder's path ends with a separator), why, and
// for Unreadable the system's error.
struct SkippedEntry {
    wxString path;
    SkipReason reason;
    Error error;
};

// What ListFiles tells besides the files; each part only when given.
struct ListingReport {
    std::vector<ListingError>* errors = nullptr;   // folders that could not be read
    std::vector<SkippedEntry>* skipped = nullptr;  // every entry left out, these included
};

// Every ordinary file below `folder`, each added as its path below `folder`
// with its folder (see FileList). Returns the number of files added.
int ListFiles(const wxString& folder, FileList& files, const ListingReport& report = {});
int ListFiles(const wxString& folder, FileList& files, std::vector<ListingError>* errors);
