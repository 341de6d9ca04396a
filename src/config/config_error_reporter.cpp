#include "config/config_error_reporter.h"

void ConfigErrorReporter::warning(const xercesc::SAXParseException&) {}

void ConfigErrorReporter::error(const xercesc::SAXParseException&) { m_errorsSeen = true; }

void ConfigErrorReporter::fatalError(const xercesc::SAXParseException&) { m_errorsSeen = true; }

void ConfigErrorReporter::resetErrors() { m_errorsSeen = false; }
