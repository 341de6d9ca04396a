#pragma once

#include <wx/dialog.h>

#include "install/install_plan.h"

class wxCheckBox;

// The box that ends an installation which lost nothing: the sentence that it
// is complete, where the application went, and, when the program can be
// started as the person, "Start <AppName> now", ticked as the peers' finish
// pages tick their launch box. A dialog of our own, the same on every
// system: the toolkit's message boxes take no check box.
class CompletedBox : public wxDialog {
  public:
    static constexpr int kStartId = 301;

    // `startLabel` empty: the choice is not offered.
    CompletedBox(const wxString& message, const wxString& caption, const wxString& startLabel);

    const wxString& GetMessage() const { return m_message; }
    // The check box's label, mnemonic included; empty when not offered.
    wxString GetStartLabel() const;
    // Whether the person left the check box ticked.
    bool IsStartChosen() const;

  private:
    wxString m_message;
    wxCheckBox* m_start = nullptr;
};

// Shows the box for `plan`'s installation and, once it is answered with the
// choice ticked, starts the installed program in its own folder, as the
// person (StartProgramAsPerson); a program that cannot start is named in a
// box with the system's reason, as "Run from CD" names it. The box has one
// answer: Enter, Escape and the close box all press its OK.
void ShowCompletedBox(const wxString& caption, const InstallPlan& plan);
