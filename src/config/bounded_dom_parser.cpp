/*
 * Counts depth, text and whitespace in the scanner's callbacks before handing each event to
 * XercesDOMParser, so that what crosses a bound is not added to the tree. The counters start
 * afresh in startDocument and run over the whole document, not per element. Going past one of them
 * leads through Exceeded, which records the bound, tells the sink and throws. The library's own
 * expansion limit comes in through error instead, where it is recorded and passed on without a
 * throw from here.
 */
#include "config/bounded_dom_parser.h"

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>

#include "config/xml_text.h"

using namespace xercesc;

BoundedDomParser::BoundedDomParser(const ConfigDiagnosticSink& sink, XMLSize_t maxDepth,
                                   XMLSize_t maxText, XMLSize_t maxWhitespace,
                                   MemoryManager* memory)
    : XercesDOMParser(nullptr, memory),
      m_sink(sink),
      m_maxDepth(maxDepth),
      m_maxText(maxText),
      m_maxWhitespace(maxWhitespace) {}

void BoundedDomParser::Exceeded(ConfigBound bound, const wxString& message) {
    Report(bound, message);
    throw LimitExceeded{bound};
}

void BoundedDomParser::Report(ConfigBound bound, const wxString& message) {
    // Set before the sink is looked at, so Broken() knows the bound even when there is no sink or
    // no position to report.
    m_broken = bound;
    const Locator* at = getScanner() ? getScanner()->getLocator() : nullptr;
    if (m_sink && at) {
        m_sink({ConfigDiagnostic::Severity::FatalError, FromXml(at->getSystemId()),
                at->getLineNumber(), at->getColumnNumber(), message});
    }
}

void BoundedDomParser::startDocument() {
    m_depth = 0;
    m_text = 0;
    m_whitespace = 0;
    m_broken = ConfigBound::None;
    XercesDOMParser::startDocument();
}

void BoundedDomParser::error(const unsigned int errCode, const XMLCh* const msgDomain,
                             const XMLErrorReporter::ErrTypes errType, const XMLCh* const errorText,
                             const XMLCh* const systemId, const XMLCh* const publicId,
                             const XMLFileLoc lineNum, const XMLFileLoc colNum) {
    // Error codes are numbered within a message domain, so the code alone could match an unrelated
    // validity error.
    if (errCode == XMLErrs::EntityExpansionLimitExceeded &&
        XMLString::equals(msgDomain, XMLUni::fgXMLErrDomain)) {
        m_broken = ConfigBound::EntityExpansions;
    }
    XercesDOMParser::error(errCode, msgDomain, errType, errorText, systemId, publicId, lineNum,
                           colNum);
}

void BoundedDomParser::docCharacters(const XMLCh* const chars, const XMLSize_t length,
                                     const bool cdataSection) {
    // The length is in UTF-16 units, and CDATA counts too. Exactly m_maxText still passes: with a
    // bound of 10, pieces of 6 and 4 are kept and one more unit throws.
    m_text += length;
    if (m_text > m_maxText) {
        Exceeded(ConfigBound::Text,
                 wxString::Format("the elements hold more than %zu characters", m_maxText));
    }
    XercesDOMParser::docCharacters(chars, length, cdataSection);
}

void BoundedDomParser::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length,
                                           const bool cdataSection) {
    // Counted apart from m_text, so that indentation does not use up the text bound, though both
    // report ConfigBound::Text.
    m_whitespace += length;
    if (m_whitespace > m_maxWhitespace) {
        Exceeded(ConfigBound::Text,
                 wxString::Format("the whitespace between elements is more than %zu characters",
                                  m_maxWhitespace));
    }
    XercesDOMParser::ignorableWhitespace(chars, length, cdataSection);
}

void BoundedDomParser::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
                                    const XMLCh* const elemPrefix,
                                    const RefVectorOf<XMLAttr>& attrList, const XMLSize_t attrCount,
                                    const bool isEmpty, const bool isRoot) {
    // With a bound of 3, the third level finds m_depth at 2 and is let in; a child of it finds 3
    // and throws.
    if (m_depth >= m_maxDepth) {
        Exceeded(ConfigBound::Depth,
                 wxString::Format("elements nest more than %zu deep", m_maxDepth));
    }
    // Remembered because the base class may call the virtual endElement from within its
    // startElement. If an empty element raises m_depth from 3 to 4, finding 3 afterwards means it
    // was counted down already, and finding 4 means it still has to be.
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
