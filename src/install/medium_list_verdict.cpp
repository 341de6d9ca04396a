/*
 * Decides what a medium's list means for the installation. The first overload reads the list,
 * walks the medium if needed and hands both to the second, which tests in a fixed order: list
 * readable, every line well formed, every listed file found. The first test that fails sets the
 * state and returns; only a complete match passes the list on.
 */
#include "install/medium_list_verdict.h"

#include <algorithm>

#include "platform/file_listing.h"

MediumListVerdict JudgeMediumList(const wxString& medium) {
    const MediumListFile file = ReadMediumList(medium);
    FileList files;
    // Only a list that can be read needs the walk.
    if (file.state == MediumListFile::State::Read && file.list->malformed.empty()) {
        ListFiles(medium, files);
    }
    return JudgeMediumList(file, files);
}

MediumListVerdict JudgeMediumList(const MediumListFile& file, const FileList& files) {
    MediumListVerdict verdict;
    switch (file.state) {
        case MediumListFile::State::Absent:
            return verdict;
        case MediumListFile::State::Unreadable:
        case MediumListFile::State::TooLarge:
            verdict.state = MediumListVerdict::State::Unreadable;
            // ReadMediumList sets no error for TooLarge, so that case arrives with an empty one.
            verdict.error = file.error;
            return verdict;
        case MediumListFile::State::Read:
            break;
    }
    if (!file.list->malformed.empty()) {
        verdict.state = MediumListVerdict::State::Malformed;
        for (const MediumList::Malformed& line : file.list->malformed) {
            verdict.malformedLines.push_back(line.line);
        }
        // Duplicate paths are reported after the other bad lines, so the numbers may come out of
        // order.
        std::sort(verdict.malformedLines.begin(), verdict.malformedLines.end());
        return verdict;
    }
    const ListedFiles listed = MatchMediumList(*file.list, files);
    if (!listed.missing.empty()) {
        verdict.state = MediumListVerdict::State::Incomplete;
        for (const MediumList::Entry* entry : listed.missing) {
            verdict.missing.push_back(NativeListPath(entry->path));
        }
        return verdict;
    }
    verdict.state = MediumListVerdict::State::Complete;
    verdict.list = file.list;
    return verdict;
}
