#include "config/xml_config.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdio>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "config/config_error_reporter.h"
#include "config/xml_text.h"
#include "platform/quick_exit.h"

using namespace xercesc;

namespace {

// The store's state lives at class level: the one object only marks that
// the store exists.
XercesDOMParser* s_parser = nullptr;
ConfigErrorReporter* s_reporter = nullptr;
bool s_loadFailed = false;

void ToStandardError(const wxString& text, const wxString& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
}

xmlConfig::MessageSink s_sink = ToStandardError;

void ShowError(const wxString& text, const char* caption) { s_sink(text, wxString(caption)); }

wxString ConfigFilePath() {
    wxString path = wxGetCwd();
    const wxString separator(wxFileName::GetPathSeparator());
    if (path.empty() || path.Right(1) != separator) path += separator;
    return path + "config.xml";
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

    s_parser = new XercesDOMParser();
    s_parser->setValidationScheme(XercesDOMParser::Val_Always);
    s_parser->setDoNamespaces(true);
    s_parser->setDoSchema(true);
    s_parser->setIncludeIgnorableWhitespace(false);

    s_reporter = new ConfigErrorReporter();
    s_parser->setErrorHandler(s_reporter);

    s_loadFailed = false;
    try {
        XmlText systemId(ConfigFilePath());
        s_parser->parse(systemId.get());
    } catch (const XMLException& e) {
        ShowError(FromXml(e.getMessage()), "XMLException");
        s_loadFailed = true;
    } catch (const DOMException& e) {
        ShowError(FromXml(e.msg), "DOMException");
        s_loadFailed = true;
    } catch (const SAXException& e) {
        ShowError(FromXml(e.getMessage()), "SAXException");
        s_loadFailed = true;
    } catch (...) {
        ShowError("Unexpected Exception in xmlConfig::xmlConfig().", "Unexpected Exception");
        s_loadFailed = true;
    }

    if (s_loadFailed || s_reporter->HasErrors()) {
        ShowError("Problem encountered loading config.xml\nApplication will now exit.", "Error");
        wxExit();
        QuickExitFailure();
    }
}

xmlConfig::~xmlConfig() {
    // The parser owns the document and must go before the library shuts down.
    delete s_parser;
    s_parser = nullptr;
    delete s_reporter;
    s_reporter = nullptr;
    XMLPlatformUtils::Terminate();
}

void xmlConfig::Release() {
    delete ms_instance;
    ms_instance = nullptr;
}

wxString xmlConfig::GetValue(wxString key) {
    if (!ms_instance) ms_instance = new xmlConfig();
    if (!s_parser || s_loadFailed || s_reporter->HasErrors()) return wxString();

    xercesc::DOMDocument* document = s_parser->getDocument();
    DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (!root) return wxString();

    XmlText name(key);
    DOMNodeList* elements = root->getElementsByTagName(name.get());
    DOMNode* element = elements ? elements->item(0) : nullptr;
    if (!element) return wxString();

    DOMNode* first = element->getFirstChild();
    if (!first) return wxString();
    return FromXml(first->getNodeValue());
}
