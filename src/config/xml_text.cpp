/*
 * Converts strings between the framework and the XML library, with UTF-8 as the step between; null
 * or empty XML text gives an empty string.
 */
#include "config/xml_text.h"

#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

using namespace xercesc;

namespace {
const char* const kUtf8 = "UTF-8";
}

wxString FromXml(const XMLCh* text) {
    if (!text || !*text) return wxString();
    TranscodeToStr utf8(text, kUtf8);
    return wxString::FromUTF8(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

XmlText::XmlText(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    TranscodeFromStr utf16(reinterpret_cast<const XMLByte*>(utf8.data()), utf8.length(), kUtf8);
    // adopt takes the buffer from the transcoder, whose destructor would otherwise free it;
    // ~XmlText releases it.
    m_text = utf16.adopt();
}

XmlText::~XmlText() { XMLString::release(&m_text); }
