#pragma once

#include <wx/string.h>

#include <future>

#include "install/install_plan.h"
#include "install/medium_list.h"
#include "platform/file_list.h"

// Finish's look at the medium's list of files (SHA256SUMS), before anything
// is written: a medium without one passes as always; one whose list cannot
// be read, is not in sha256sum's form or names files the medium lacks is
// refused in a box (`caption`, error style) that says which, and false
// comes back. Otherwise the plan gets the list to check the copy against.
// `ahead` is the list as read while the person was on the pages (on a disc
// it lies a seek away from the files), to be held against `walked`, the
// space measure's walk of the medium; an empty future reads and walks the
// medium afresh (after a refusal, when it may have been mended). The copy
// itself still finds a listed file that went missing since.
bool ConfirmMediumList(InstallPlan& plan, const wxString& caption,
                       std::future<MediumListFile> ahead, const FileList& walked);
