#pragma once

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "install/medium_list.h"
#include "platform/error.h"
#include "platform/file_list.h"

// Finish's look at the medium's list, before anything is written: whether
// the wizard may install from this medium, and with which list.
struct MediumListVerdict {
    enum class State {
        NoList,      // no SHA256SUMS: installed as always
        Complete,    // every listed file is there to be copied
        Unreadable,  // the list cannot be read (`error`), or is too large
        Malformed,   // lines not in sha256sum's form (`malformedLines`)
        Incomplete,  // listed files the copy would not find (`missing`)
    };
    State state = State::NoList;
    Error error;
    std::vector<std::size_t> malformedLines;
    std::vector<wxString> missing;           // relative to the medium, in the list's order
    std::shared_ptr<const MediumList> list;  // Complete: what the copy checks against
};

// Reads the list of `medium` (ending with a separator), or takes `file`
// read earlier, and walks the medium as the copy will.
// `files` is a walk of the medium made already (the space measure's).
MediumListVerdict JudgeMediumList(const wxString& medium);
MediumListVerdict JudgeMediumList(const MediumListFile& file, const FileList& files);
