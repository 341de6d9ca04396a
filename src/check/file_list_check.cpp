/*
 * Holds a medium against its SHA256SUMS, and writes that list. Both functions take the installed
 * files from ListFiles and their digests from DigestFile, so a list is written and checked by the
 * same idea of what gets installed. CheckFileList records every disagreement and carries on, while
 * WriteFileList stops at the first failure. `folder` is joined directly to names, so it must end
 * with a separator.
 */
#include "check/file_list_check.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/log.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/medium_names.h"
#include "install/medium_list.h"
#include "platform/file_facts.h"
#include "platform/file_listing.h"

using Listed = CheckReport::FileListCheck::Listed;

void CheckFileList(const wxString& folder, CheckReport& report) {
    CheckReport::FileListCheck& check = report.fileList;
    const MediumListFile file = ReadMediumList(folder);
    switch (file.state) {
        case MediumListFile::State::Absent:
            return;
        // Unlike an absent list, one that cannot be used counts as present: its error makes Fine()
        // false and the exit status 3.
        case MediumListFile::State::Unreadable:
            check.present = true;
            check.error = "it cannot be read: " + ErrorText(file.error);
            return;
        case MediumListFile::State::TooLarge:
            check.present = true;
            check.error = wxString::Format("it is larger than the wizard reads (%zu MiB)",
                                           kMediumListLimit >> 20);
            return;
        case MediumListFile::State::Read:
            break;
    }
    check.present = true;
    const MediumList& list = *file.list;
    check.listed = list.entries.size();
    for (const MediumList::Malformed& line : list.malformed) {
        check.malformed.push_back({line.line, line.reason});
    }
    std::sort(check.malformed.begin(), check.malformed.end(),
              [](const auto& a, const auto& b) { return a.line < b.line; });

    FileList files;
    ListFiles(folder, files);
    const ListedFiles match = MatchMediumList(list, files);
    for (std::size_t i = 0; i < files.Count(); ++i) {
        // `expected` runs parallel to `files`; a file without a listed digest is not read here.
        if (!match.expected[i]) continue;
        Sha256Digest digest;
        if (const Error error = DigestFile(folder + files.Text(i), digest)) {
            check.problems.push_back({files.Text(i), Listed::State::Unreadable, ErrorText(error)});
        } else if (digest != *match.expected[i]) {
            check.problems.push_back(
                {files.Text(i), Listed::State::Differs, "its content differs from the list"});
        } else {
            ++check.matching;
        }
    }
    for (const MediumList::Entry* entry : match.missing) {
        const wxString path = NativeListPath(entry->path);
        // `missing` holds entries that match no installed file; a look at the disk tells those the
        // copy leaves out from those not there.
        const bool there = LookAtFile(folder + path).kind != FileFacts::Kind::Missing;
        check.problems.push_back(
            there ? Listed{path, Listed::State::NotInstalled,
                           wxString::Format("listed at line %zu, but hidden or not a regular "
                                            "file, which the wizard leaves out",
                                            entry->line)}
                  : Listed{path, Listed::State::Missing,
                           wxString::Format("listed at line %zu, but not on the medium",
                                            entry->line)});
    }
    // Merges the findings of both loops by path; equal paths keep the order they were found in.
    std::stable_sort(check.problems.begin(), check.problems.end(),
                     [](const Listed& a, const Listed& b) { return a.path < b.path; });
    for (const std::size_t i : match.unlisted) check.unlisted.push_back(files.Text(i));
    std::sort(check.unlisted.begin(), check.unlisted.end());
}

// Returns an empty string on success, else the reason; `count` is set only on success.
wxString WriteFileList(const wxString& folder, bool overwrite, std::size_t& count) {
    const wxString target = folder + MediumName::FileList;
    wxLogNull noLog;
    if (!overwrite && LookAtFile(target).kind != FileFacts::Kind::Missing) {
        return wxString(MediumName::FileList) + " exists; --overwrite replaces it";
    }
    FileList files;
    std::vector<ListingError> unreadable;
    ListFiles(folder, files, &unreadable);
    // A list without the unreadable part would be incomplete, so none is written.
    if (!unreadable.empty()) {
        return unreadable.front().path + ": " + ErrorText(unreadable.front().error);
    }
    std::vector<std::pair<std::string, std::size_t>> paths;
    for (std::size_t i = 0; i < files.Count(); ++i) {
        std::string path = ListPath(files, i);
        // The list cannot hold its own digest, since writing it would change its content.
        if (path != MediumName::FileList) paths.emplace_back(std::move(path), i);
    }
    // Sorted by path, so the text does not depend on the order the folders were read in.
    std::sort(paths.begin(), paths.end());

    std::string text;
    for (const auto& [path, i] : paths) {
        Sha256Digest digest;
        // All digests are taken before any file is opened for writing, so a failure here leaves an
        // existing list as it was.
        if (const Error error = DigestFile(folder + files.Text(i), digest)) {
            return files.Text(i) + ": " + ErrorText(error);
        }
        text += MediumListLine(digest, path);
    }
    // Complete or not at all: written beside it, then renamed over it.
    const wxString temporary = target + ".part";
    wxFFile out;
    // Close() is part of the test because buffered data may fail to reach the disk only then.
    if (!out.Open(temporary, "wb") || out.Write(text.data(), text.size()) != text.size() ||
        !out.Close()) {
        // Fetched before the removal, which could replace the system's error code.
        const wxString why = wxSysErrorMsgStr(wxSysErrorCode());
        wxRemoveFile(temporary);
        return temporary + ": " + why;
    }
    // Without `overwrite`, the rename also refuses a list that has appeared since the test at the
    // start.
    if (!wxRenameFile(temporary, target, overwrite)) {
        const wxString why = wxSysErrorMsgStr(wxSysErrorCode());
        wxRemoveFile(temporary);
        return target + ": " + why;
    }
    count = paths.size();
    return wxString();
}
