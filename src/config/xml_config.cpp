#include "config/xml_config.h"

#include <wx/filefn.h>
#include <wx/translation.h>

#include <cstdio>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "config/config_keys.h"
#include "config/config_languages.h"
#include "config/config_loader.h"
#include "config/config_value_rules.h"
#include "config/xml_text.h"
#include "platform/path_separator.h"
#include "platform/quick_exit.h"
#include "platform/ui_languages.h"

using namespace xercesc;

namespace {

// The store's state lives at class level: the one object only marks that
// the store exists. The loader holds the parser, its document and the
// error reporter; null when the XML library did not start.
ConfigLoader* s_loader = nullptr;
bool s_loadFailed = false;
// The reader's languages, for a medium that gives keys in several.
std::vector<wxString> s_languages;

void ToStandardError(const wxString& text, const wxString& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
}

xmlConfig::MessageSink s_sink = ToStandardError;

// The sink shows fixed texts in the user's language; the library's own
// messages pass through unchanged.
void ShowError(const wxString& text, const wxString& caption) { s_sink(text, caption); }

wxString ConfigFilePath() { return WithTrailingSeparator(wxGetCwd()) + "config.xml"; }

// Values that would send files or menu entries outside their folders make
// the file as unusable as a broken grammar.
bool ValuesAreSafe(const ConfigLoader& loader) {
    return AppNameProblem(LocalizedValue(loader, ConfigKey::AppName, s_languages)).empty() &&
           ShortcutPathProblem(LocalizedValue(loader, ConfigKey::ShortcutPath, s_languages))
               .empty();
}

}  // namespace

xmlConfig* xmlConfig::ms_instance = nullptr;

void xmlConfig::SetMessageSink(MessageSink sink) { s_sink = sink ? sink : ToStandardError; }

xmlConfig::xmlConfig() {
    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException& e) {
        ShowError(FromXml(e.getMessage()), "XMLException");
        return;
    }

    s_languages = UiLanguageCandidates();
    s_loader = new ConfigLoader();
    // Diagnostics are for the publisher's checker; the person installing
    // gets the one box below.
    const ConfigLoader::Outcome outcome = s_loader->Load(ConfigFilePath(), nullptr);
    if (outcome == ConfigLoader::Outcome::Exception) {
        if (s_loader->ExceptionCaption().empty()) {
            ShowError(wxTRANSLATE("Unexpected Exception in xmlConfig::xmlConfig()."),
                      wxTRANSLATE("Unexpected Exception"));
        } else {
            ShowError(s_loader->ExceptionText(), s_loader->ExceptionCaption());
        }
    }
    s_loadFailed = outcome != ConfigLoader::Outcome::Loaded || !ValuesAreSafe(*s_loader);

    if (s_loadFailed) {
        ShowError(wxTRANSLATE("Problem encountered loading config.xml\nApplication will now exit."),
                  wxTRANSLATE("Error"));
        // No exit handlers or static destructors: nothing of the toolkit
        // or the XML library is in a state worth tearing down.
        QuickExitFailure();
    }
}

xmlConfig::~xmlConfig() {
    // The parser owns the document and must go before the library shuts down.
    delete s_loader;
    s_loader = nullptr;
    XMLPlatformUtils::Terminate();
}

void xmlConfig::Release() {
    delete ms_instance;
    ms_instance = nullptr;
}

wxString xmlConfig::GetValue(wxString key) {
    if (!ms_instance) ms_instance = new xmlConfig();
    if (!s_loader || s_loadFailed) return wxString();
    return LocalizedValue(*s_loader, key, s_languages);
}
