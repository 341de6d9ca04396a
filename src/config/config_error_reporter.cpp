/*
 * Turns the parser's callbacks into ConfigDiagnostic records, which Report hands to the sink if
 * there is one. Errors and fatal errors set m_errorsSeen before that, so HasErrors() is right even
 * when nobody listens.
 */
#include "config/config_error_reporter.h"

#include "config/xml_text.h"

ConfigErrorReporter::ConfigErrorReporter(const ConfigDiagnosticSink& sink) : m_sink(sink) {}

void ConfigErrorReporter::warning(const xercesc::SAXParseException& exc) {
    Report(ConfigDiagnostic::Severity::Warning, exc);
}

void ConfigErrorReporter::error(const xercesc::SAXParseException& exc) {
    m_errorsSeen = true;
    Report(ConfigDiagnostic::Severity::Error, exc);
}

void ConfigErrorReporter::fatalError(const xercesc::SAXParseException& exc) {
    m_errorsSeen = true;
    Report(ConfigDiagnostic::Severity::FatalError, exc);
}

// A reporter used for a second parse keeps the errors of the first until this is called.
void ConfigErrorReporter::resetErrors() { m_errorsSeen = false; }

void ConfigErrorReporter::Report(ConfigDiagnostic::Severity severity,
                                 const xercesc::SAXParseException& exc) {
    if (!m_sink) return;
    m_sink({severity, FromXml(exc.getSystemId()), exc.getLineNumber(), exc.getColumnNumber(),
            FromXml(exc.getMessage())});
}
