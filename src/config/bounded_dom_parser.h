#pragma once

#include <wx/string.h>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "config/config_bounds.h"
#include "config/config_diagnostic.h"

// The DOM parser with bounds on how deeply elements nest and on how much
// text the document's elements hold once entities are expanded. With
// namespaces on, the library looks each element's prefix up through every
// open element, so a document nested 100,000 deep takes most of a minute;
// a large entity referenced many times grows the document by gigabytes
// within the library's limit on expansions. Going past a bound is reported
// to the sink and ends the parse by throwing LimitExceeded.
class BoundedDomParser : public xercesc::XercesDOMParser {
  public:
    struct LimitExceeded {
        ConfigBound bound;
    };

    // `sink` may be empty; it and `memory` must outlive the parser.
    BoundedDomParser(const ConfigDiagnosticSink& sink, XMLSize_t maxDepth, XMLSize_t maxText,
                     XMLSize_t maxWhitespace, xercesc::MemoryManager* memory);

    // The bound the last parse went past, also the library's own limit on
    // entity expansions, which it reports as a fatal error.
    ConfigBound Broken() const { return m_broken; }
    // Records `bound` as broken and reports it to the sink at the place the
    // parse has reached, for a bound watched from outside the parser.
    void Report(ConfigBound bound, const wxString& message);

    void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                      const XMLCh* const elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                      const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                    const bool isRoot, const XMLCh* const elemPrefix) override;
    void docCharacters(const XMLCh* const chars, const XMLSize_t length,
                       const bool cdataSection) override;
    // Whitespace between elements is not kept, but an entity of it
    // expanded a thousand times kept the parse busy for seconds.
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length,
                             const bool cdataSection) override;
    void startDocument() override;
    void error(const unsigned int errCode, const XMLCh* const msgDomain,
               const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh* const errorText,
               const XMLCh* const systemId, const XMLCh* const publicId, const XMLFileLoc lineNum,
               const XMLFileLoc colNum) override;

  private:
    [[noreturn]] void Exceeded(ConfigBound bound, const wxString& message);

    const ConfigDiagnosticSink& m_sink;
    const XMLSize_t m_maxDepth;
    const XMLSize_t m_maxText;
    const XMLSize_t m_maxWhitespace;
    XMLSize_t m_depth = 0;
    XMLSize_t m_text = 0;
    XMLSize_t m_whitespace = 0;
    ConfigBound m_broken = ConfigBound::None;
};
