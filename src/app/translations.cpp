/*
 * Serves translations from catalogues built into the program instead of files on disk.
 * SetUpTranslations matches the candidate languages against the embedded ones and makes the
 * outcome the toolkit's global translations, so it has to run before texts are looked up.
 * EveryTranslation asks each of the program's own catalogues for a single text. Both reach the
 * data through the loader, which scans the shared table by domain and language.
 */
#include "app/translations.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

#include "app/embedded_catalogues.h"
#include "platform/ui_languages.h"

namespace {
// The domains the build gives the catalogues (cmake/translations.cmake).
constexpr const char* kOwnDomain = "ostrel";
constexpr const char* kToolkitDomain = "wxstd";

class EmbeddedTranslationsLoader : public wxTranslationsLoader {
  public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override {
        for (size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
            const EmbeddedCatalogue& catalogue = kEmbeddedCatalogues[i];
            if (domain == catalogue.domain && language == catalogue.language) {
                // The buffer only points into the table, which is safe to do because the table
                // lives as long as the program.
                const auto data = wxScopedCharBuffer::CreateNonOwned(
                    reinterpret_cast<const char*>(catalogue.data), catalogue.size);
                return wxMsgCatalog::CreateFromData(data, domain);
            }
        }
        return nullptr;
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override {
        wxArrayString languages;
        for (size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
            if (domain == kEmbeddedCatalogues[i].domain) {
                languages.push_back(kEmbeddedCatalogues[i].language);
            }
        }
        return languages;
    }
};
}  // namespace

std::vector<wxString> CatalogueLanguages() {
    std::vector<wxString> languages;
    for (size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
        if (wxString(kEmbeddedCatalogues[i].domain) == kOwnDomain) {
            languages.push_back(kEmbeddedCatalogues[i].language);
        }
    }
    return languages;
}

wxString SetUpTranslations(const std::vector<wxString>& candidates) {
    // English is what the texts are written in: a candidate like any other,
    // so that "en:de" stays English.
    std::vector<wxString> available = CatalogueLanguages();
    available.push_back("en");
    wxString language = FirstAvailableLanguage(candidates, available);
    // From here on empty means the texts as written: no catalogue is added, and the caller gets
    // the empty string too.
    if (language == "en") language.clear();

    auto* translations = new wxTranslations();
    translations->SetLoader(new EmbeddedTranslationsLoader());
    // Given an empty language, the toolkit would choose one from the system's settings, so English
    // is named outright.
    translations->SetLanguage(language.empty() ? wxString("en") : language);
    if (!language.empty()) {
        // Added last, searched first: Ostrel's wording wins where both
        // catalogues have a text.
        translations->AddCatalog(kToolkitDomain);
        translations->AddCatalog(kOwnDomain);
    }
    // The toolkit takes ownership here and deletes the object later, as the object does with its
    // loader.
    wxTranslations::Set(translations);
    return language;
}

std::vector<std::pair<wxString, wxString>> EveryTranslation(const char* text) {
    std::vector<std::pair<wxString, wxString>> translations;
    for (const wxString& language : CatalogueLanguages()) {
        // A lookup of its own: the one the wizard answers with stays as set.
        wxTranslations lookup;
        // Each lookup deletes its loader when it goes out of scope, so one loader cannot be shared
        // between rounds.
        lookup.SetLoader(new EmbeddedTranslationsLoader());
        lookup.SetLanguage(language);
        lookup.AddCatalog(kOwnDomain);
        const wxString* translated = lookup.GetTranslatedString(text, kOwnDomain);
        // A null pointer means the catalogue lacks the text; that language is left out, so the
        // result can be shorter than CatalogueLanguages().
        if (translated && !translated->empty()) translations.emplace_back(language, *translated);
    }
    return translations;
}
