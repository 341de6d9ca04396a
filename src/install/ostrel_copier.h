#pragma once

#include <wx/object.h>
#include <wx/string.h>

#include "install/copy_observer.h"

// The installation engine: install folder, copied tree, menu shortcuts.
// Never instantiated by the program; its class information lets it be
// created by name.
class OstrelCopier : public wxObject {
  public:
    // Installs the tree below `source` into `destination`/AppName and, once
    // the copy is committed, places the shortcuts and puts everything on
    // disk. False only when the menu folders cannot be found (the copy is
    // done by then). Files that could not be copied are added to `failures`,
    // the user's own shortcuts that could not be made to `shortcutFailures`
    // when it is given; `outcome`, when given, tells whether anything was
    // installed.
    static bool Install(wxString source, wxString destination, CopyObserver& observer,
                        CopyFailures& failures, CopyFailures* shortcutFailures = nullptr,
                        InstallOutcome* outcome = nullptr);

    // Copies every listed file below `source` into `destination`, both
    // ending with a separator, as one transaction: committed, or when it
    // was stopped, ran out of space or could not be committed, rolled back.
    // `workers` threads copy (0: the default number).
    static InstallOutcome CopyFiles(wxString source, wxString destination, CopyObserver& observer,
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
