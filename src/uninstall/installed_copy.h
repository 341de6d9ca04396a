#pragma once

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "config/medium_config.h"
#include "platform/error.h"
#include "platform/installed_tree.h"
#include "uninstall/uninstall_plan.h"

// Why a folder is not one the uninstaller may remove anything from; none
// when it is an installed copy. An installed copy is a folder named after
// the application (its AppName in one of config.xml's languages), which is
// not a file system's own root (a disc, a stick or an image mounted there:
// a medium, never a folder an installation made), on a volume that can be
// written, holding a config.xml the wizard would accept and a readable,
// well-formed SHA256SUMS.
struct UninstallRefusal {
    enum class Why {
        None,
        ConfigRefused,     // config.xml missing or one the wizard would refuse
        CannotOpen,        // the folder itself (see `error`)
        OnMedium,          // a file system's root, or a read-only volume
        NotNamedAfterApp,  // the folder's name is no AppName of config.xml
        ListMissing,       // no SHA256SUMS
        ListUnreadable,    // SHA256SUMS cannot be read (see `error`), or is too large
        ListMalformed,     // lines not in sha256sum's form (see `lines`)
    };
    Why why = Why::None;
    Error error;
    std::vector<std::size_t> lines;

    explicit operator bool() const { return why != Why::None; }
};

// An uninstallation made ready: the configuration for the boxes, the plan,
// and the folder held open; or the refusal.
struct UninstallPreparation {
    MediumConfig config;  // the Caption and AppName, once config.xml was usable
    UninstallRefusal refusal;
    UninstallPlan plan;
    std::unique_ptr<InstalledTree> tree;
};

// Looks at `folder` (the uninstaller's own) for people whose languages are
// `languages`, most wanted first, as the wizard would; removes nothing.
UninstallPreparation PrepareUninstall(const wxString& folder,
                                      const std::vector<wxString>& languages);
