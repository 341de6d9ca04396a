#pragma once

#include <wx/string.h>

#include <xercesc/parsers/XercesDOMParser.hpp>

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
    struct LimitExceeded {};

    // `sink` may be empty; it must outlive the parser.
    BoundedDomParser(const ConfigDiagnosticSink& sink, XMLSize_t maxDepth, XMLSize_t maxText);

    void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                      const XMLCh* const elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                      const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                    const bool isRoot, const XMLCh* const elemPrefix) override;
    void docCharacters(const XMLCh* const chars, const XMLSize_t length,
                       const bool cdataSection) override;
    void startDocument() override;

  private:
    [[noreturn]] void Exceeded(const wxString& message);

    const ConfigDiagnosticSink& m_sink;
    const XMLSize_t m_maxDepth;
    const XMLSize_t m_maxText;
    XMLSize_t m_depth = 0;
    XMLSize_t m_text = 0;
};
