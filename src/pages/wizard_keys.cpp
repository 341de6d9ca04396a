#include "pages/wizard_keys.h"

#include <wx/button.h>
#include <wx/wizard.h>

void SetUpWizardKeys(wxWizard& wizard) {
    wxWindow* back = wizard.FindWindow(wxID_BACKWARD);
    wxWindow* next = wizard.FindWindow(wxID_FORWARD);
    if (!back || !next) return;
    // The toolkit makes Next before Back, so Tab would meet them in that
    // order, and the pages after all of the buttons.
    back->MoveBeforeInTabOrder(next);
    for (wxWindow* child : wizard.GetChildren()) {
        if (dynamic_cast<wxWizardPage*>(child)) child->MoveBeforeInTabOrder(back);
    }
    wizard.Bind(wxEVT_WIZARD_PAGE_SHOWN, [next](wxWizardEvent& event) {
        event.Skip();
        if (auto* button = dynamic_cast<wxButton*>(next)) button->SetDefault();
        if (next->IsEnabled()) next->SetFocus();
    });
}
