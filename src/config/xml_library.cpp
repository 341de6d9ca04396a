/*
 * Ties the XML library's start and shutdown to one object's lifetime, keeping a failed start as
 * text and then skipping the shutdown.
 */
#include "config/xml_library.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "config/xml_text.h"

XmlLibrary::XmlLibrary() {
    try {
        xercesc::XMLPlatformUtils::Initialize();
        m_started = true;
    } catch (const xercesc::XMLException& e) {
        m_error = FromXml(e.getMessage());
    }
}

XmlLibrary::~XmlLibrary() {
    if (m_started) xercesc::XMLPlatformUtils::Terminate();
}
