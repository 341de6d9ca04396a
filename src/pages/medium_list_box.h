#pragma once

#include <wx/string.h>

#include <future>

#include "install/install_plan.h"
#include "install/medium_list.h"

// Finish's look at the medium's list of files (SHA256SUMS), before anything
// is written: a medium without one passes as always; one whose list cannot
// be read, is not in sha256sum's form or names files the medium lacks is
// refused in a box (`caption`, error style) that says which, and false
// comes back. Otherwise the plan gets the list to check the copy against.
// `file` is the list as read ahead, while the person was on the pages (on a
// disc, a seek away from the files); an empty future reads it now.
bool ConfirmMediumList(InstallPlan& plan, const wxString& caption,
                       std::future<MediumListFile> file);
