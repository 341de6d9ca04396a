#pragma once

#include <wx/string.h>

#include <memory>
#include <xercesc/util/XercesDefs.hpp>

#include "config/config_bounds.h"
#include "config/config_diagnostic.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

// Parses and validates one config.xml with the installer's parser settings,
// and answers key lookups on the document it leaves.
//
// A second caller (a checker, a test) uses it as the store does: start the
// XML library (XMLPlatformUtils::Initialize), make a ConfigLoader, call
// Load with the path of config.xml and a sink that receives every
// diagnostic, act on the outcome, read values with LocalizedValue
// (config_languages.h, the one lookup rule), then destroy the
// loader before XMLPlatformUtils::Terminate. Nothing here touches the
// process-wide store or shows anything.
class ConfigLoader {
  public:
    enum class Outcome {
        Loaded,           // well-formed and valid against its grammar
        NotARegularFile,  // config.xml missing, or it, or a grammar or entity
                          // it names, is a FIFO, device or folder
        NoGrammar,        // neither a DOCTYPE nor a schema location
        NotLocal,         // a grammar or entity location not on this machine
        Invalid,          // errors or fatal errors, all given to the sink
        TooLarge,         // past one of the bounds (see Broken), refused at once
        Exception,        // the library threw: see ExceptionCaption/Text
    };

    // Also turns the XML library's network access off for the process.
    ConfigLoader();
    ~ConfigLoader();
    ConfigLoader(const ConfigLoader&) = delete;
    ConfigLoader& operator=(const ConfigLoader&) = delete;

    // Parses `configPath` once; `sink` (may be empty) receives each warning,
    // error and fatal error as it is found.
    Outcome Load(const wxString& configPath, const ConfigDiagnosticSink& sink);

    // For TooLarge: which bound the document went past.
    ConfigBound Broken() const { return m_broken; }

    // The kind of exception ("XMLException", "DOMException",
    // "SAXException", or "" for any other) and its text.
    const wxString& ExceptionCaption() const { return m_exceptionCaption; }
    const wxString& ExceptionText() const { return m_exceptionText; }

    // The parsed document, or null; owned by the loader.
    const xercesc::DOMDocument* Document() const;

  private:
    // The parse itself, its exceptions turned into an outcome.
    Outcome Parse(const wxString& configPath);

    struct Parts;
    std::unique_ptr<Parts> m_parts;
    ConfigBound m_broken = ConfigBound::None;
    wxString m_exceptionCaption;
    wxString m_exceptionText;
};
