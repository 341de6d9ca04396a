#pragma once

#include <wx/string.h>

// Starts the XML library for a scope and shuts it down at the end, for a
// program other than the wizard that uses ConfigLoader. Declare it before
// the loader, so that the loader and its document go first.
class XmlLibrary {
  public:
    XmlLibrary();
    ~XmlLibrary();
    XmlLibrary(const XmlLibrary&) = delete;
    XmlLibrary& operator=(const XmlLibrary&) = delete;

    bool Started() const { return m_started; }
    // Why it did not start, in the library's words.
    const wxString& Error() const { return m_error; }

  private:
    bool m_started = false;
    wxString m_error;
};
