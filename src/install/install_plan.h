#pragma once

#include <wx/string.h>

#include "platform/shortcut.h"
#include <memory>

#include "install/medium_list.h"

// What one installation does: copy the medium into a folder named after the
// application inside the chosen one, and put the program and its
// uninstaller in the menus. The engine needs nothing else.
struct InstallPlan {
    wxString source;       // the medium folder
    wxString destination;  // the chosen folder
    wxString appName;
    wxString exePath;       // the program, relative to the medium
    wxString shortcutPath;  // the menu folder, relative to the menus
    // The uninstaller's menu entry, "Uninstall <appName>" in the person's
    // language and in every language the program has.
    ShortcutLabel uninstallerLabel;
    // The medium's list of files, when it has one: every listed file's
    // content is checked as it is copied.
    std::shared_ptr<const MediumList> list;
};

// The folder the application goes in: the destination, a separator unless
// it ends with one, the application's name, and a final separator.
wxString InstallFolder(const InstallPlan& plan);

// The installed program, which the menu entry starts.
wxString ProgramPath(const InstallPlan& plan);
