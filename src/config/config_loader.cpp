/*
 * Loads config.xml into a DOM tree within fixed limits and turns what happens into one Outcome.
 * The constructor sets the parser up once; each Load looks at the file on disk, runs Parse with
 * the memory budget armed, then judges the result by the reporter's errors and the parser's broken
 * bound. Each TooLarge comes with m_broken set, and the library's three named exception types
 * leave a caption and text; Load clears all of these first.
 */
#include "config/config_loader.h"

#include <new>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include "config/bounded_dom_parser.h"
#include "config/config_error_reporter.h"
#include "config/local_entity_resolver.h"
#include "config/parse_budget.h"
#include "config/xml_text.h"
#include "platform/file_facts.h"

using namespace xercesc;

namespace {

// The attributes are matched by namespace, so the document may use a prefix other than xsi.
bool DeclaresSchema(const DOMElement& root) {
    return root.hasAttributeNS(SchemaSymbols::fgURI_XSI, SchemaSymbols::fgXSI_SCHEMALOCATION) ||
           root.hasAttributeNS(SchemaSymbols::fgURI_XSI,
                               SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCATION);
}

}  // namespace

// The reporter and the parser keep references to `sink`, so it has to be declared before them and
// a Parts must stay where it was made. Making one needs XMLPlatformUtils::Initialize to have run.
struct ConfigLoader::Parts {
    ConfigDiagnosticSink sink;
    ConfigErrorReporter reporter{sink};
    LocalEntityResolver resolver{sink, ConfigLimit::kFileBytes};
    SecurityManager security;
    ParseBudget budget{ConfigLimit::kMemoryBytes};
    // Declared last so that it goes first: it refers to all of the above.
    // Whitespace a file within its bound holds always fits the bound on it.
    BoundedDomParser parser{sink, ConfigLimit::kDepth, ConfigLimit::kTextCharacters,
                            ConfigLimit::kFileBytes, &budget};
};

ConfigLoader::ConfigLoader() : m_parts(std::make_unique<Parts>()) {
    // A grammar named by an http URL would otherwise be fetched, and on a
    // network that drops packets start-up would wait minutes. The resolver
    // refuses such locations already; this makes sure nothing else fetches.
    delete XMLPlatformUtils::fgNetAccessor;
    // This pointer is global to the process. Left as it was, it would be deleted again by the next
    // loader or when the library terminates; deleting null does nothing.
    XMLPlatformUtils::fgNetAccessor = nullptr;

    XercesDOMParser& parser = m_parts->parser;
    // With Val_Always a document that names no grammar gives errors too, which Load relies on to
    // arrive at NoGrammar.
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    parser.setIncludeIgnorableWhitespace(false);
    // The parser does not take ownership of the reporter, the resolver or the security manager, so
    // they live beside it in Parts.
    parser.setErrorHandler(&m_parts->reporter);
    parser.setXMLEntityResolver(&m_parts->resolver);
    m_parts->security.setEntityExpansionLimit(ConfigLimit::kEntityExpansions);
    parser.setSecurityManager(&m_parts->security);
}

ConfigLoader::~ConfigLoader() = default;

ConfigLoader::Outcome ConfigLoader::Load(const wxString& configPath,
                                         const ConfigDiagnosticSink& sink) {
    // Assigned into the existing object, so the parts that refer to it report to the new sink
    // without being set up again.
    m_parts->sink = sink;
    m_exceptionCaption.clear();
    m_exceptionText.clear();
    m_broken = ConfigBound::None;

    // Opening a FIFO would block for ever; a missing file gets a line of
    // its own rather than the library's. A huge one is refused before a
    // byte of it is read.
    const FileFacts facts = LookAtFile(configPath);
    if (facts.kind != FileFacts::Kind::Regular) {
        if (sink) {
            sink({ConfigDiagnostic::Severity::FatalError, configPath, 0, 0,
                  facts.kind == FileFacts::Kind::Missing ? "no such file" : "not a regular file"});
        }
        return Outcome::NotARegularFile;
    }
    // A file of exactly 4,194,304 bytes is still let in.
    if (facts.size > ConfigLimit::kFileBytes) {
        if (sink) {
            sink({ConfigDiagnostic::Severity::FatalError, configPath, 0, 0,
                  wxString::Format("the file is %llu bytes, more than the %zu bytes config.xml "
                                   "may have",
                                   static_cast<unsigned long long>(facts.size),
                                   ConfigLimit::kFileBytes)});
        }
        m_broken = ConfigBound::FileSize;
        return Outcome::TooLarge;
    }

    const Outcome outcome = Parse(configPath);
    // Loaded from Parse says only that nothing was thrown; errors the reporter was told of are
    // looked at next.
    if (outcome != Outcome::Loaded) return outcome;
    if (!m_parts->reporter.HasErrors()) return Outcome::Loaded;
    // The library's expansion limit arrives as an error, not as LimitExceeded, so Parse can return
    // normally after it. Asked before the grammar, or such a document would be called Invalid.
    if (m_parts->parser.Broken() != ConfigBound::None) {
        m_broken = m_parts->parser.Broken();
        return Outcome::TooLarge;
    }
    const DOMDocument* document = Document();
    const DOMElement* root = document ? document->getDocumentElement() : nullptr;
    // Errors in a document with a DOCTYPE or a schema location, or in one that yields no root,
    // count as Invalid.
    if (root && !document->getDoctype() && !DeclaresSchema(*root)) return Outcome::NoGrammar;
    return Outcome::Invalid;
}

ConfigLoader::Outcome ConfigLoader::Parse(const wxString& configPath) {
    // Disarmed again on every way out, so that lookups never hit it.
    struct Armed {
        ParseBudget& budget;
        explicit Armed(ParseBudget& b) : budget(b) { budget.Arm(); }
        ~Armed() { budget.Disarm(); }
    } armed(m_parts->budget);

    // The guard stands outside the try block, so the budget is still armed while a handler below
    // runs.
    try {
        const XmlText systemId(configPath);
        m_parts->parser.parse(systemId.get());
    } catch (const LocalEntityResolver::RefusedLocation& refused) {
        // The file refused need not be config.xml: the same outcomes from Load's own checks mean
        // config.xml itself, while here it can be a grammar or entity it names.
        switch (refused.why) {
            case LocalEntityResolver::RefusedLocation::Why::NotLocal:
                return Outcome::NotLocal;
            case LocalEntityResolver::RefusedLocation::Why::TooLarge:
                m_broken = ConfigBound::FileSize;
                return Outcome::TooLarge;
            case LocalEntityResolver::RefusedLocation::Why::NotARegularFile:
                break;
        }
        return Outcome::NotARegularFile;
    } catch (const BoundedDomParser::LimitExceeded& exceeded) {
        m_broken = exceeded.bound;
        return Outcome::TooLarge;
    } catch (const OutOfMemoryException&) {
        // The exception can also mean that the machine itself is out of memory. That is not the
        // document's doing, so it goes on to the caller as std::bad_alloc; the catch (...) below
        // belongs to the same try and does not see it.
        if (!m_parts->budget.Exceeded()) throw std::bad_alloc();
        m_parts->parser.Report(
            ConfigBound::Memory,
            wxString::Format("parsing needs more than the %zu bytes of memory the wizard allows "
                             "(entities expanded again and again, or attributes or elements by "
                             "the million)",
                             ConfigLimit::kMemoryBytes));
        m_broken = ConfigBound::Memory;
        return Outcome::TooLarge;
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
        // Nothing is known about the exception here, so caption and text stay empty, as Load left
        // them.
        return Outcome::Exception;
    }
    return Outcome::Loaded;
}

// The tree belongs to the parser, so callers must not release it or use it once the loader is
// gone.
const DOMDocument* ConfigLoader::Document() const { return m_parts->parser.getDocument(); }
