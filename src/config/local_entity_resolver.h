#pragma once

#include <wx/string.h>

#include <cstddef>
#include <xercesc/util/XMLEntityResolver.hpp>

#include "config/config_diagnostic.h"

// Resolves every grammar and external entity config.xml names, and lets
// only local regular files of a bounded size through: a location on the
// network would make start-up wait on it, a FIFO or device would block it
// forever, and a huge file would be read whole. A refused location is reported to the sink and ends
// the parse by throwing RefusedLocation.
class LocalEntityResolver : public xercesc::XMLEntityResolver {
  public:
    struct RefusedLocation {
        enum class Why { NotLocal, NotARegularFile, TooLarge };
        Why why;
    };

    // `sink` may be empty; it must outlive the resolver.
    LocalEntityResolver(const ConfigDiagnosticSink& sink, std::size_t maxFileBytes);

    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* identifier) override;

  private:
    [[noreturn]] void Refuse(RefusedLocation::Why why, const wxString& message,
                             const xercesc::XMLResourceIdentifier& identifier) const;

    const ConfigDiagnosticSink& m_sink;
    const std::size_t m_maxFileBytes;
};

// The local file a location names, relative ones taken against `base` (a
// local path); empty when the location is not on this machine.
wxString LocalPathOfLocation(const wxString& location, const wxString& base);
