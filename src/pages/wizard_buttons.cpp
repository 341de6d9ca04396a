#include "pages/wizard_buttons.h"

#include <wx/window.h>

void EnableWizardButton(int id, bool enable) {
    // The wizard is the one top-level window while its pages are used.
    if (wxWindow* button = wxWindow::FindWindowById(id)) {
        button->Enable(enable);
    }
}
