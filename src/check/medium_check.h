#pragma once

#include <wx/string.h>

#include "check/check_report.h"
#include "check/medium_listing.h"

// The files the wizard relies on: the picture, the program named by
// EXEPath (when config.xml names one) and the uninstaller; then what the
// copy installs and leaves out. `folder` ends with a separator.
void CheckMedium(const wxString& folder, const wxString& exePath, CheckReport& report);

// One file the wizard starts, relative to the medium: present, a regular
// file, executable, and among the files the copy installs.
CheckReport::MediumFile CheckProgram(const wxString& role, const wxString& folder,
                                     const wxString& relative, const MediumListing& listing);

// The side picture, as the wizard's loader would take it.
CheckReport::MediumFile CheckPicture(const wxString& folder);

// The menu entries' icon, optional: a PNG a menu can show, and its size.
CheckReport::MediumFile CheckIcon(const wxString& folder);
