#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

#include "install/medium_list.h"
#include "platform/sha256.h"

// What an uninstallation removes, from the installed copy's own config.xml
// and SHA256SUMS: nothing is recorded at install time.
struct UninstallPlan {
    // The installed folder, ending with a separator.
    wxString folder;
    // The folder's name: the AppName the installation was given, which
    // names its program's menu entry.
    wxString appName;
    // The menu folders its entries may be in: ShortcutPath in each language
    // config.xml gives it for that AppName.
    std::vector<wxString> shortcutPaths;
    // The listed files; only these are ever removed, each only while its
    // content is the listed one.
    std::shared_ptr<const MediumList> list;
    // SHA256SUMS itself, which does not list itself, as it was read.
    Sha256Digest listDigest{};
};
