/*
 * Puts the application's name into the same menu text three ways: through the current translation
 * lookup, as written in the source, and once per catalogue language that translates it.
 */
#include "app/uninstaller_label.h"

#include <wx/translation.h>

#include "app/translations.h"
#include "pages/texts.h"

ShortcutLabel UninstallerLabel(const wxString& appName) {
    ShortcutLabel label;
    label.name = wxString::Format(wxGetTranslation(Text::UninstallApp), appName);
    label.untranslated = wxString::Format(Text::UninstallApp, appName);
    for (const auto& [language, text] : EveryTranslation(Text::UninstallApp)) {
        label.translations.emplace_back(language, wxString::Format(text, appName));
    }
    return label;
}
