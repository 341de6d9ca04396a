#pragma once

#include <wx/string.h>

#include <vector>

// The uninstaller's exit statuses; the README gives them to scripts.
namespace UninstallStatus {
inline constexpr int Removed = 0;      // everything of the installation is gone
inline constexpr int Declined = 1;     // the person answered No: nothing removed
inline constexpr int Kept = 2;         // removed, but files added or changed stay (named)
inline constexpr int Incomplete = 3;   // something could not be removed (named)
inline constexpr int Refused = 4;      // not an installed copy: nothing removed
inline constexpr int Unexpected = 70;  // an error nothing else handled, as the wizard's
}  // namespace UninstallStatus

// Asks the person whether to remove the installation in `folder` (the
// uninstaller's own), removes it, and says how that went; every box in the
// first of `languages` the program speaks. Returns the exit status.
int RunUninstall(const wxString& folder, const std::vector<wxString>& languages);
