#pragma once

// First: where the pane is the generic one, its name is a macro, and the
// box's header must see it to declare its member as that class.
#include <wx/collpane.h>
// clang-format off
#include <wx/richmsgdlg.h>
// clang-format on

// The toolkit's message box with a check box and a details area (Windows
// shows its own task dialog and none of this class's drawing). Where the
// toolkit draws the box itself, the details are a read-only text of a few
// lines that scrolls, so that a list of any length keeps the box on the
// screen and can be selected and copied; and the box is an alert to a
// screen reader, as the system's own message boxes are, so that it is read
// out when it appears.
class RichBox : public wxRichMessageDialog {
  public:
    RichBox(wxWindow* parent, const wxString& message, const wxString& caption, long style);

    // Lines of the details area before it scrolls.
    static constexpr int kDetailLines = 12;

  protected:
    void AddMessageDialogCheckBox(wxSizer* sizer) override;
    void AddMessageDialogDetails(wxSizer* sizer) override;
};
