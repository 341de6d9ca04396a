#pragma once

// The medium's list of files, SHA256SUMS at its root, in the form that
// sha256sum writes and `sha256sum -c` reads, so that a publisher and a
// person can check a medium with the system's own tool:
//
//   <64 hex digits><space><space or *><path>
//
// Paths are relative to the medium, with "/" between levels. A name that
// holds a backslash, a line feed or a carriage return is written as
// sha256sum writes it: the line begins with a backslash and those
// characters are written \\, \n and \r. A leading "./" is allowed (what
// `find . -type f` gives); an empty level, "." or ".." elsewhere, an
// absolute path, a path given twice, or any other line is malformed. Lines
// that begin with '#' are comments, and a line may end with CR LF. The list
// does not name itself.
//
// One place for the format: the checker writes and checks lists, the
// wizard reads them.

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/file_list.h"
#include "platform/sha256.h"

struct MediumList {
    struct Entry {
        Sha256Digest digest;
        std::string path;  // UTF-8, "/" between levels, no leading "./"
        std::size_t line;  // from 1
    };
    struct Malformed {
        std::size_t line;
        const char* reason;  // in English, for the checker's report
    };
    std::vector<Entry> entries;
    std::vector<Malformed> malformed;
};

// Reads every line of `text`; never fails, but lists what it cannot read.
MediumList ParseMediumList(std::string_view text);

// One line for `path` (UTF-8, "/" between levels), ending with a line feed.
std::string MediumListLine(const Sha256Digest& digest, std::string_view path);

// A list larger than this is not read: no medium's list comes near it.
inline constexpr std::size_t kMediumListLimit = std::size_t{64} << 20;

// How reading the medium's list went.
struct MediumListFile {
    enum class State { Absent, Read, Unreadable, TooLarge };
    State state = State::Absent;
    Error error;                             // Unreadable: why
    std::shared_ptr<const MediumList> list;  // Read: what it holds
    Sha256Digest digest{};                   // Read: the digest of the bytes read
};

// Reads the list at the root of `medium` (ending with a separator).
MediumListFile ReadMediumList(const wxString& medium);

// A walk's path in the list's form (UTF-8, "/" between levels), and a
// listed path as the system writes it.
std::string ListPath(const FileList& files, std::size_t file);
wxString NativeListPath(const std::string& path);

// The list held against a walk of the medium: which of the walk's files it
// proves, which it names that the walk did not find (missing, or left out
// by the copy as hidden or not a regular file), and which it does not
// name (the list itself aside).
struct ListedFiles {
    // For each file of the walk, its listed digest; null when not listed.
    std::vector<const Sha256Digest*> expected;
    std::vector<const MediumList::Entry*> missing;  // in the list's order
    std::vector<std::size_t> unlisted;              // in the walk's order
};
ListedFiles MatchMediumList(const MediumList& list, const FileList& files);
