#include "pages/wizard_keys.h"

#include <wx/button.h>
#include <wx/wizard.h>

#include <vector>

void SetUpWizardKeys(wxWizard& wizard) {
    wxWindow* back = wizard.FindWindow(wxID_BACKWARD);
    wxWindow* next = wizard.FindWindow(wxID_FORWARD);
    if (!back || !next) return;
    // The toolkit makes Next before Back, so Tab would meet them in that
    // order, and the pages after all of the buttons.
    back->MoveBeforeInTabOrder(next);
    // Moving a child reorders the list of children: the pages are found
    // first.
    std::vector<wxWindow*> pages;
    for (wxWindow* child : wizard.GetChildren()) {
        if (dynamic_cast<wxWizardPage*>(child)) pages.push_back(child);
    }
    for (wxWindow* page : pages) page->MoveBeforeInTabOrder(back);
    wizard.Bind(wxEVT_WIZARD_PAGE_SHOWN, [next](wxWizardEvent& event) {
        event.Skip();
        if (auto* button = dynamic_cast<wxButton*>(next)) button->SetDefault();
        if (next->IsEnabled()) next->SetFocus();
    });
}
