#pragma once

#include <wx/string.h>

#include <vector>

#include "config/config_usability.h"

// The medium's texts and names from its config.xml, in the reader's
// language: what the wizard shows and installs. A plain value, read once.
struct MediumConfig {
    wxString caption;
    wxString welcomeText;
    wxString licenseText;
    wxString locationText;
    wxString appName;
    wxString exePath;       // the program, relative to the medium
    wxString shortcutPath;  // the menu folder, relative to the menus
};

// The names an installation from the medium was given, as one reader read
// them: the install folder's and the menu folder's.
struct InstalledNames {
    wxString appName;
    wxString shortcutPath;
    bool operator==(const InstalledNames& other) const {
        return appName == other.appName && shortcutPath == other.shortcutPath;
    }
};

// A medium's configuration, or why it cannot be used.
struct MediumConfigLoad {
    MediumConfig config;    // empty when refused
    ConfigRefusal refusal;  // none when the configuration is usable
    // The names in every language the document gives them in, each pair
    // once, the reader's first: an uninstaller run in another language than
    // the installation was still finds its folder and its menu entries.
    std::vector<InstalledNames> everyReadersNames;
};

// Starts the XML library, loads and validates config.xml in `mediumFolder`
// and shuts the library down again. Of a key given in several languages
// (xml:lang), the reader gets the one of `languages` (most wanted first).
MediumConfigLoad LoadMediumConfig(const wxString& mediumFolder,
                                  const std::vector<wxString>& languages);
