#pragma once

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "config/config_diagnostic.h"

// Hands every warning, error and fatal error of the parse to a sink and
// remembers whether an error was seen. Throws nothing, so the parser decides
// how far it goes; warnings never count.
class ConfigErrorReporter : public xercesc::ErrorHandler {
  public:
    // `sink` may be empty; it must outlive the reporter.
    explicit ConfigErrorReporter(const ConfigDiagnosticSink& sink);

    void warning(const xercesc::SAXParseException& exc) override;
    void error(const xercesc::SAXParseException& exc) override;
    void fatalError(const xercesc::SAXParseException& exc) override;
    void resetErrors() override;

    bool HasErrors() const { return m_errorsSeen; }

  private:
    void Report(ConfigDiagnostic::Severity severity, const xercesc::SAXParseException& exc);

    const ConfigDiagnosticSink& m_sink;
    bool m_errorsSeen = false;
};
