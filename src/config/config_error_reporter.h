#pragma once

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>

// Remembers whether the parse met an error. Throws nothing, so the parser
// decides how far it goes; warnings never count.
class ConfigErrorReporter : public xercesc::ErrorHandler {
  public:
    void warning(const xercesc::SAXParseException& exc) override;
    void error(const xercesc::SAXParseException& exc) override;
    void fatalError(const xercesc::SAXParseException& exc) override;
    void resetErrors() override;

    bool HasErrors() const { return m_errorsSeen; }

  private:
    bool m_errorsSeen = false;
};
