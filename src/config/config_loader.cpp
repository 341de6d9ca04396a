#include "config/config_loader.h"

#include <wx/filename.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include "config/bounded_dom_parser.h"
#include "config/config_error_reporter.h"
#include "config/local_entity_resolver.h"
#include "config/xml_text.h"

using namespace xercesc;

namespace {

// Far more than a real config.xml has; a document beyond any of them is
// refused with a fatal error, at once.
constexpr XMLSize_t kEntityExpansionLimit = 1000;
constexpr XMLSize_t kMaxDepth = 1000;
constexpr XMLSize_t kMaxText = 8 * 1024 * 1024;  // characters

bool DeclaresSchema(const DOMElement& root) {
    return root.hasAttributeNS(SchemaSymbols::fgURI_XSI, SchemaSymbols::fgXSI_SCHEMALOCATION) ||
           root.hasAttributeNS(SchemaSymbols::fgURI_XSI,
                               SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCATION);
}

}  // namespace

struct ConfigLoader::Parts {
    ConfigDiagnosticSink sink;
    ConfigErrorReporter reporter{sink};
    LocalEntityResolver resolver{sink};
    SecurityManager security;
    // Declared last so that it goes first: it refers to all of the above.
    BoundedDomParser parser{sink, kMaxDepth, kMaxText};
};

ConfigLoader::ConfigLoader() : m_parts(std::make_unique<Parts>()) {
    // A grammar named by an http URL would otherwise be fetched, and on a
    // network that drops packets start-up would wait minutes. The resolver
    // refuses such locations already; this makes sure nothing else fetches.
    delete XMLPlatformUtils::fgNetAccessor;
    XMLPlatformUtils::fgNetAccessor = nullptr;

    XercesDOMParser& parser = m_parts->parser;
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    parser.setIncludeIgnorableWhitespace(false);
    parser.setErrorHandler(&m_parts->reporter);
    parser.setXMLEntityResolver(&m_parts->resolver);
    m_parts->security.setEntityExpansionLimit(kEntityExpansionLimit);
    parser.setSecurityManager(&m_parts->security);
}

ConfigLoader::~ConfigLoader() = default;

ConfigLoader::Outcome ConfigLoader::Load(const wxString& configPath,
                                         const ConfigDiagnosticSink& sink) {
    m_parts->sink = sink;
    m_exceptionCaption.clear();
    m_exceptionText.clear();

    // Opening a FIFO would block for ever; a missing file gets a line of
    // its own rather than the library's.
    if (!wxFileName::FileExists(configPath)) {
        if (sink) {
            sink({ConfigDiagnostic::Severity::FatalError, configPath, 0, 0,
                  wxFileName::Exists(configPath) ? "not a regular file" : "no such file"});
        }
        return Outcome::NotARegularFile;
    }

    try {
        const XmlText systemId(configPath);
        m_parts->parser.parse(systemId.get());
    } catch (const LocalEntityResolver::RefusedLocation& refused) {
        return refused.why == LocalEntityResolver::RefusedLocation::Why::NotLocal
                   ? Outcome::NotLocal
                   : Outcome::NotARegularFile;
    } catch (const BoundedDomParser::LimitExceeded&) {
        return Outcome::Invalid;
    } catch (const XMLException& e) {
        m_exceptionCaption = "XMLException";
        m_exceptionText = FromXml(e.getMessage());
        return Outcome::Exception;
    } catch (const DOMException& e) {
        m_exceptionCaption = "DOMException";
        m_exceptionText = FromXml(e.msg);
        return Outcome::Exception;
    } catch (const SAXException& e) {
        m_exceptionCaption = "SAXException";
        m_exceptionText = FromXml(e.getMessage());
        return Outcome::Exception;
    } catch (...) {
        return Outcome::Exception;
    }

    if (!m_parts->reporter.HasErrors()) return Outcome::Loaded;
    const DOMDocument* document = Document();
    const DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (root && !document->getDoctype() && !DeclaresSchema(*root)) return Outcome::NoGrammar;
    return Outcome::Invalid;
}

const DOMDocument* ConfigLoader::Document() const { return m_parts->parser.getDocument(); }
