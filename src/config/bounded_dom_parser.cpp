#include "config/bounded_dom_parser.h"

#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>

#include "config/xml_text.h"

using namespace xercesc;

BoundedDomParser::BoundedDomParser(const ConfigDiagnosticSink& sink, XMLSize_t maxDepth,
                                   XMLSize_t maxText)
    : m_sink(sink), m_maxDepth(maxDepth), m_maxText(maxText) {}

void BoundedDomParser::Exceeded(const wxString& message) {
    const Locator* at = getScanner() ? getScanner()->getLocator() : nullptr;
    if (m_sink && at) {
        m_sink({ConfigDiagnostic::Severity::FatalError, FromXml(at->getSystemId()),
                at->getLineNumber(), at->getColumnNumber(), message});
    }
    throw LimitExceeded{};
}

void BoundedDomParser::startDocument() {
    m_depth = 0;
    m_text = 0;
    XercesDOMParser::startDocument();
}

void BoundedDomParser::docCharacters(const XMLCh* const chars, const XMLSize_t length,
                                     const bool cdataSection) {
    m_text += length;
    if (m_text > m_maxText) {
        Exceeded(wxString::Format("the elements hold more than %zu characters", m_maxText));
    }
    XercesDOMParser::docCharacters(chars, length, cdataSection);
}

void BoundedDomParser::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
                                    const XMLCh* const elemPrefix,
                                    const RefVectorOf<XMLAttr>& attrList, const XMLSize_t attrCount,
                                    const bool isEmpty, const bool isRoot) {
    if (m_depth >= m_maxDepth) {
        Exceeded(wxString::Format("elements nest more than %zu deep", m_maxDepth));
    }
    const XMLSize_t depth = ++m_depth;
    XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty,
                                  isRoot);
    // An empty element gets no end event from the scanner; the base class
    // may make one itself, which has counted it down already.
    if (isEmpty && m_depth == depth) --m_depth;
}

void BoundedDomParser::endElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
                                  const bool isRoot, const XMLCh* const elemPrefix) {
    --m_depth;
    XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
}
