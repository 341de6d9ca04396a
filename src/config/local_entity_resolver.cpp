/*
 * Maps the location of a grammar or entity to a local path and opens it for the parser, or stops
 * the parse. resolveEntity first has LocalPathOfLocation sort out URLs, absolute paths and paths
 * relative to the naming document, then checks the kind and size of the file found. An empty path
 * is the shared sign for "not on this machine". Refusals go through Refuse, which tells the sink
 * before it throws.
 */
#include "config/local_entity_resolver.h"

#include <wx/filename.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLURL.hpp>

#include "config/xml_text.h"
#include "platform/file_facts.h"

using namespace xercesc;

namespace {

// The scheme of a URL, lower case, or empty for a path. One letter before
// the colon is a Windows drive, not a scheme.
wxString SchemeOf(const wxString& location) {
    // Find gives -1 without a colon, so the one comparison covers that case, a leading colon and a
    // drive such as "C:".
    const int colon = location.Find(':');
    if (colon < 2) return wxString();
    const wxString scheme = location.Left(static_cast<std::size_t>(colon));
    for (std::size_t i = 0; i < scheme.length(); ++i) {
        const wxUniChar c = scheme[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // The first character must be a letter; digits, "+", "-" and "." count only after it.
        // "dir/a:b" fails at the slash and is taken as a path.
        if (!letter && (i == 0 || (!digit && c != '+' && c != '-' && c != '.'))) {
            return wxString();
        }
    }
    return scheme.Lower();
}

int HexValue(wxUniChar c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c.GetValue() - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c.GetValue() - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c.GetValue() - 'A' + 10);
    return -1;
}

// A URL's path with its %XX escapes turned back into the UTF-8 bytes they
// stand for.
wxString DecodePercents(const wxString& path) {
    std::string bytes;
    const wxScopedCharBuffer utf8 = path.utf8_str();
    for (std::size_t i = 0; i < utf8.length(); ++i) {
        const char c = utf8.data()[i];
        // Both digits must be present and valid, otherwise the "%" is kept as it stands, as in a
        // trailing "%4".
        if (c == '%' && i + 2 < utf8.length()) {
            const int high = HexValue(utf8.data()[i + 1]);
            const int low = HexValue(utf8.data()[i + 2]);
            if (high >= 0 && low >= 0) {
                // Bytes are collected before conversion because one character may span several
                // escapes: "%C3%A9" gives 12*16+3 = 195 and 10*16+9 = 169, together one "é".
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += c;
    }
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, and the resolver then
    // refuses the location as not local.
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

// A host other than "localhost" names another machine, so the result is empty, as it is for a URL
// that does not parse.
wxString LocalPathOfFileUrl(const wxString& location) {
    XMLURL url;
    const XmlText text(location);
    if (!XMLURL::parse(text.get(), url) || url.getProtocol() != XMLURL::File) return wxString();
    const wxString host = FromXml(url.getHost());
    if (!host.empty() && host.Lower() != "localhost") return wxString();
    return DecodePercents(FromXml(url.getPath()));
}

}  // namespace

wxString LocalPathOfLocation(const wxString& location, const wxString& base) {
    const wxString scheme = SchemeOf(location);
    if (scheme == "file") return LocalPathOfFileUrl(location);
    if (!scheme.empty()) return wxString();

    // Joined as the library joins them: literally, no "~" or other expansion.
    if (wxFileName(location).IsAbsolute() || base.empty()) return location;
    // The base may itself be a file URL. Having a scheme, it is settled without a base of its own,
    // so the recursion goes one level deep. "menu.dtd" named in "/cd/config.xml" becomes
    // "/cd/menu.dtd"; below a network base it is refused.
    const wxString baseFile = SchemeOf(base).empty() ? base : LocalPathOfLocation(base, wxString());
    if (baseFile.empty()) return wxString();
    return wxFileName(baseFile).GetPathWithSep() + location;
}

LocalEntityResolver::LocalEntityResolver(const ConfigDiagnosticSink& sink, std::size_t maxFileBytes)
    : m_sink(sink), m_maxFileBytes(maxFileBytes) {}

InputSource* LocalEntityResolver::resolveEntity(XMLResourceIdentifier* identifier) {
    const wxString location = FromXml(identifier->getSystemId());
    // Nothing to fetch: the library's own handling finds nothing either.
    if (location.empty()) return nullptr;

    const wxString path = LocalPathOfLocation(location, FromXml(identifier->getBaseURI()));
    // Refuse never returns, so the path is not empty after this check.
    if (path.empty()) {
        Refuse(RefusedLocation::Why::NotLocal,
               wxString::Format("refused to load '%s': grammars and entities must be local files",
                                location),
               *identifier);
    }
    // A missing file is left to the parser, which reports it as usual.
    const FileFacts facts = LookAtFile(path);
    if (facts.kind == FileFacts::Kind::Folder || facts.kind == FileFacts::Kind::Other) {
        Refuse(RefusedLocation::Why::NotARegularFile,
               wxString::Format("refused to load '%s': it is not a regular file", path),
               *identifier);
    }
    // A file of exactly m_maxFileBytes is still let through.
    if (facts.kind == FileFacts::Kind::Regular && facts.size > m_maxFileBytes) {
        Refuse(RefusedLocation::Why::TooLarge,
               wxString::Format("refused to load '%s': it is %llu bytes, more than the %zu "
                                "bytes a grammar or entity may have",
                                path, static_cast<unsigned long long>(facts.size), m_maxFileBytes),
               *identifier);
    }
    // The parser takes ownership of the returned source and deletes it; the source keeps its own
    // copy of the path.
    const XmlText systemId(path);
    return new LocalFileInputSource(systemId.get());
}

void LocalEntityResolver::Refuse(RefusedLocation::Why why, const wxString& message,
                                 const XMLResourceIdentifier& identifier) const {
    // The sink must hear of it first, since the throw leaves the parse. Without a locator the base
    // URI stands in for the file, with line and column 0.
    if (m_sink) {
        const Locator* at = identifier.getLocator();
        m_sink({ConfigDiagnostic::Severity::FatalError,
                at ? FromXml(at->getSystemId()) : FromXml(identifier.getBaseURI()),
                at ? at->getLineNumber() : 0, at ? at->getColumnNumber() : 0, message});
    }
    throw RefusedLocation{why};
}
