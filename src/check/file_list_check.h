#pragma once

#include <wx/string.h>

#include <cstddef>

#include "check/check_report.h"

// The medium's list of files (SHA256SUMS), when it has one, against the
// files the wizard installs, found by the copier's own walk: every listed
// file present, installed and of the listed content (each read once),
// every installed file listed (the list itself aside), every line in
// sha256sum's form. `folder` ends with a separator.
void CheckFileList(const wxString& folder, CheckReport& report);

// Writes the list for the medium in `folder` (ending with a separator):
// one line for each file the wizard installs, sorted by path. An existing
// list is replaced only when `overwrite` is set. Empty on success, else
// why nothing was written; `files` gets the number of lines.
wxString WriteFileList(const wxString& folder, bool overwrite, std::size_t& files);
