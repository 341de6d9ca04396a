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

// A medium's configuration, or why it cannot be used.
struct MediumConfigLoad {
    MediumConfig config;    // empty when refused
    ConfigRefusal refusal;  // none when the configuration is usable
};

// Starts the XML library, loads and validates config.xml in `mediumFolder`
// and shuts the library down again. Of a key given in several languages
// (xml:lang), the reader gets the one of `languages` (most wanted first).
MediumConfigLoad LoadMediumConfig(const wxString& mediumFolder,
                                  const std::vector<wxString>& languages);
