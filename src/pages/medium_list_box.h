#pragma once

#include <wx/string.h>

#include <future>

#include "install/install_plan.h"
#include "install/medium_list_verdict.h"

// Finish's look at the medium's list of files (SHA256SUMS), before anything
// is written: a medium without one passes as always; one whose list cannot
// be read, is not in sha256sum's form or names files the medium lacks is
// refused in a box (`caption`, error style) that says which, and false
// comes back. Otherwise the plan gets the list to check the copy against.
// `ahead` is the verdict found while the person was on the pages (on a
// disc the list is a seek away from the files, and the walk takes a while);
// an empty future has it found now. The copy itself still finds a listed
// file that went missing since.
bool ConfirmMediumList(InstallPlan& plan, const wxString& caption,
                       std::future<MediumListVerdict> ahead);
