#pragma once

#include <wx/string.h>

#include <memory>
#include <xercesc/util/XercesDefs.hpp>

// Conversions between the framework's strings and the XML library's UTF-16.
// They go through UTF-8 explicitly: the C library's locale inside a GUI
// program is "C", and a conversion through it would lose every non-ASCII
// character.
wxString FromXml(const XMLCh* text);

// A UTF-16 copy of a string, released when the holder goes.
class XmlText {
  public:
    explicit XmlText(const wxString& text);
    ~XmlText();
    XmlText(const XmlText&) = delete;
    XmlText& operator=(const XmlText&) = delete;

    const XMLCh* get() const { return m_text; }

  private:
    XMLCh* m_text;
};
