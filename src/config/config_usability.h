#pragma once

#include <wx/string.h>

#include <vector>

#include "config/config_loader.h"

class XmlLibrary;

// A value the wizard refuses: it would put the installed files or the menu
// entries outside their folders, or name a folder this system forbids.
struct RefusedValue {
    wxString key;
    wxString value;
    wxString problem;
};

// Why a medium's config.xml cannot be used; the one rule the wizard and the
// publisher's checker share.
struct ConfigRefusal {
    enum class Why {
        None,
        LibraryNotStarted,  // the XML library did not start
        NotARegularFile,    // config.xml missing, or it or a file it names is not a regular file
        NoGrammar,          // neither a DOCTYPE nor a schema location
        NotLocal,           // a grammar or entity named by a network location
        Invalid,            // the parser reported errors
        TooLarge,           // past a bound on what the file may cost (see `bound`)
        Exception,          // the library threw while parsing
        ValueRefused,       // AppName or ShortcutPath refused (see `values`)
    };

    Why why = Why::None;
    ConfigBound bound = ConfigBound::None;  // for TooLarge
    // For LibraryNotStarted and Exception: the kind of exception
    // ("XMLException", "DOMException", "SAXException", "Unexpected
    // Exception") and the library's words, a box of their own in the wizard.
    wxString caption;
    wxString text;
    std::vector<RefusedValue> values;

    explicit operator bool() const { return why != Why::None; }
};

// The refusal for a library that did not start; none when it did.
ConfigRefusal JudgeLibrary(const XmlLibrary& library);

// The refusal for the document `loader` loaded with `outcome`, read by
// people whose languages are each of `readers` (each a candidate list, as
// UiLanguageCandidates gives them); none when every one of them can use it.
ConfigRefusal JudgeConfig(const ConfigLoader& loader, ConfigLoader::Outcome outcome,
                          const std::vector<std::vector<wxString>>& readers);

// Every reader a loaded document can have: one for each language it is
// written in, and one whose language it is not written in.
std::vector<std::vector<wxString>> EveryReader(const ConfigLoader& loader);
