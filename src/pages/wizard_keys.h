#pragma once

class wxWizard;

// The wizard's keys, on every page: Next (Finish on the last) is the
// default button and has the focus when the page shows, so Enter goes
// forward and never presses a page's own button ("Run from CD"); Tab goes
// through the page's controls, then Back, Next and Cancel, as they are
// drawn. A page whose Next is disabled (the licence before Agree) keeps
// the focus on its first control. Call once, after the pages are made.
void SetUpWizardKeys(wxWizard& wizard);
