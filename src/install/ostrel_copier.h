#pragma once

#include <wx/object.h>
#include <wx/string.h>

#include "install/copy_observer.h"

// The installation engine: install folder, copied tree, menu shortcuts.
// Never instantiated by the program; its class information lets it be
// created by name.
class OstrelCopier : public wxObject {
  public:
    // Installs the tree below `source` into `destination`/AppName and places
    // the shortcuts. False only when the menu folders cannot be found (the
    // copy is done by then). Files that could not be copied are added to
    // `failures`, the user's own shortcuts that could not be made to
    // `shortcutFailures` when it is given.
    static bool Install(wxString source, wxString destination, CopyObserver& observer,
                        CopyFailures& failures, CopyFailures* shortcutFailures = nullptr);

    // Copies every listed file below `source` into `destination`; both end
    // with a separator. `workers` threads copy (0: the default number).
    static void CopyFiles(wxString source, wxString destination, CopyObserver& observer,
                          CopyFailures& failures, int workers = 0);

    // Writes one shortcut; `linkPath` carries no extension.
    static Error CreateShortcut(wxString target, wxString linkPath, wxString description);

    // The folder Install puts the application in: `destination`, a
    // separator unless it ends with one, `appName`, and a final separator.
    static wxString InstallFolder(wxString destination, wxString appName);

    // The program the application shortcut starts.
    static wxString ProgramPath(wxString installFolder, wxString exePath);

  private:
    wxDECLARE_DYNAMIC_CLASS(OstrelCopier);
};
