#pragma once

#include <wx/string.h>

#include <xercesc/util/XMLEntityResolver.hpp>

#include "config/config_diagnostic.h"

// Resolves every grammar and external entity config.xml names, and lets
// only local regular files through: a location on the network would make
// start-up wait on it, and a FIFO or device would block it forever. A
// refused location is reported to the sink and ends the parse by throwing
// RefusedLocation.
class LocalEntityResolver : public xercesc::XMLEntityResolver {
  public:
    struct RefusedLocation {
        enum class Why { NotLocal, NotARegularFile };
        Why why;
    };

    // `sink` may be empty; it must outlive the resolver.
    explicit LocalEntityResolver(const ConfigDiagnosticSink& sink);

    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* identifier) override;

  private:
    [[noreturn]] void Refuse(RefusedLocation::Why why, const wxString& location,
                             const xercesc::XMLResourceIdentifier& identifier) const;

    const ConfigDiagnosticSink& m_sink;
};

// The local file a location names, relative ones taken against `base` (a
// local path); empty when the location is not on this machine.
wxString LocalPathOfLocation(const wxString& location, const wxString& base);
