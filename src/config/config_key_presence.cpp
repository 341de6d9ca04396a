/*
 * Answers both questions from the loader's DOM tree by way of Root, which gives null for a missing
 * document as well as for one without a root, and null makes either answer false.
 */
#include "config/config_key_presence.h"

#include <xercesc/dom/DOM.hpp>

#include "config/config_loader.h"
#include "config/xml_text.h"

using namespace xercesc;

namespace {
const DOMElement* Root(const ConfigLoader& loader) {
    const DOMDocument* document = loader.Document();
    return document ? document->getDocumentElement() : nullptr;
}
}  // namespace

bool HasDocument(const ConfigLoader& loader) { return Root(loader) != nullptr; }

bool HasKeyElement(const ConfigLoader& loader, const wxString& key) {
    const DOMElement* root = Root(loader);
    if (!root) return false;
    const XmlText name(key);
    // The search covers all levels below the root but not the root itself.
    const DOMNodeList* elements = root->getElementsByTagName(name.get());
    return elements && elements->getLength() > 0;
}
