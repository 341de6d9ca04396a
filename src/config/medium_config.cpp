/*
 * Reads a medium's config.xml into a plain value that outlives the XML library. Each stage returns
 * early with its refusal, so the texts are looked up only in a document that loaded and whose
 * names passed the checks. The names other readers would get are gathered last, while the loader
 * still holds the document.
 */
#include "config/medium_config.h"

#include <algorithm>

#include "config/config_keys.h"
#include "config/config_languages.h"
#include "config/config_loader.h"
#include "config/medium_names.h"
#include "config/xml_library.h"
#include "platform/path_separator.h"

MediumConfigLoad LoadMediumConfig(const wxString& mediumFolder,
                                  const std::vector<wxString>& languages) {
    MediumConfigLoad load;
    const XmlLibrary library;
    load.refusal = JudgeLibrary(library);
    if (load.refusal) return load;

    // The loader and its document go before the library.
    ConfigLoader loader;
    // The parser's messages are for the publisher's checker; the person
    // installing gets the one box the refusal brings.
    const ConfigLoader::Outcome outcome =
        loader.Load(WithTrailingSeparator(mediumFolder) + MediumName::Config, nullptr);
    // One reader is passed, so the names are judged as this person's languages select them.
    load.refusal = JudgeConfig(loader, outcome, {languages});
    if (load.refusal) return load;

    const auto value = [&](const char* key) { return LocalizedValue(loader, key, languages); };
    MediumConfig& config = load.config;
    config.caption = value(ConfigKey::Caption);
    config.welcomeText = value(ConfigKey::WelcomeText);
    config.licenseText = value(ConfigKey::LicenseText);
    config.locationText = value(ConfigKey::LocationText);
    config.appName = value(ConfigKey::AppName);
    config.exePath = value(ConfigKey::ExePath);
    config.shortcutPath = value(ConfigKey::ShortcutPath);

    // Goes in before the loop so that the reader's own pair comes first.
    load.everyReadersNames.push_back({config.appName, config.shortcutPath});
    for (const std::vector<wxString>& reader : EveryReader(loader)) {
        // Both names are looked up for the same reader, so a pair never mixes two readers'
        // results.
        const InstalledNames names{LocalizedValue(loader, ConfigKey::AppName, reader),
                                   LocalizedValue(loader, ConfigKey::ShortcutPath, reader)};
        if (std::find(load.everyReadersNames.begin(), load.everyReadersNames.end(), names) ==
            load.everyReadersNames.end()) {
            load.everyReadersNames.push_back(names);
        }
    }
    return load;
}
