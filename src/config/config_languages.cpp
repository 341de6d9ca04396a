/*
 * Finds the elements of a key at any level below the root and pairs each with the language in
 * force for it, worked out afresh from the tree on each call. LocalizedValue picks one of them and
 * KeyLanguages lists their languages. Both rely on KeyElements keeping document order. Languages
 * are compared as exact strings, so candidates must have the form CanonicalLanguage gives.
 */
#include "config/config_languages.h"

#include <algorithm>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "config/config_loader.h"
#include "config/xml_text.h"
#include "platform/ui_languages.h"

using namespace xercesc;

namespace {
// The library takes names as zero-terminated XMLCh arrays, which a plain char literal cannot give.
const XMLCh kLang[] = {chLatin_l, chLatin_a, chLatin_n, chLatin_g, chNull};

// The nearest xml:lang on the element or above it; xml:lang="" says "no
// language" and ends the search, as XML has it.
wxString ElementLanguage(const DOMElement* element) {
    // The root's parent is the document node, so the type test ends the walk before the cast below
    // could meet something that is not an element.
    for (const DOMNode* node = element; node && node->getNodeType() == DOMNode::ELEMENT_NODE;
         node = node->getParentNode()) {
        const auto* current = static_cast<const DOMElement*>(node);
        // Asking for presence first tells an empty attribute from a missing one: xml:lang=""
        // inside an element marked "de" stops the walk here instead of reaching "de".
        if (current->hasAttributeNS(XMLUni::fgXMLURIName, kLang)) {
            return CanonicalLanguage(FromXml(current->getAttributeNS(XMLUni::fgXMLURIName, kLang)));
        }
    }
    return wxString();
}

struct KeyElement {
    // Points into the loader's document, so it is of use only while that document lives.
    const DOMElement* element;
    wxString language;
};

std::vector<KeyElement> KeyElements(const ConfigLoader& loader, const wxString& key) {
    std::vector<KeyElement> found;
    const DOMDocument* document = loader.Document();
    const DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (!root) return found;
    const XmlText name(key);
    const DOMNodeList* elements = root->getElementsByTagName(name.get());
    for (XMLSize_t i = 0; elements && i < elements->getLength(); ++i) {
        const auto* element = static_cast<const DOMElement*>(elements->item(i));
        found.push_back({element, ElementLanguage(element)});
    }
    return found;
}
}  // namespace

wxString LocalizedValue(const ConfigLoader& loader, const wxString& key,
                        const std::vector<wxString>& candidates) {
    const std::vector<KeyElement> elements = KeyElements(loader, key);
    if (elements.empty()) return wxString();
    const KeyElement* chosen = nullptr;
    // Candidates form the outer loop, so the reader's order beats the document's: with candidates
    // fr, de and elements de, fr, the fr element is chosen.
    for (const wxString& candidate : candidates) {
        for (const KeyElement& element : elements) {
            if (element.language == candidate) {
                chosen = &element;
                break;
            }
        }
        if (chosen) break;
    }
    if (!chosen) {
        const auto plain = std::find_if(elements.begin(), elements.end(),
                                        [](const KeyElement& e) { return e.language.empty(); });
        // The list is known not to be empty by now, so front() exists.
        chosen = plain != elements.end() ? &*plain : &elements.front();
    }
    return FromXml(chosen->element->getTextContent());
}

std::vector<wxString> KeyLanguages(const ConfigLoader& loader, const wxString& key) {
    std::vector<wxString> languages;
    for (const KeyElement& element : KeyElements(loader, key)) {
        // A search of the list so far keeps the order of first appearance: de, fr, de gives de,
        // fr.
        if (!element.language.empty() &&
            std::find(languages.begin(), languages.end(), element.language) == languages.end()) {
            languages.push_back(element.language);
        }
    }
    return languages;
}
