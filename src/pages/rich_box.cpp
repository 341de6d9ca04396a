#include "pages/rich_box.h"

#include <wx/collpane.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "platform/accessible_name.h"

namespace {
// The name the system's own boxes give their alert: the kind of message,
// in the toolkit's own words and catalogue.
wxString KindOf(long style) {
    const char* kind = "Information";
    if (style & wxICON_ERROR) {
        kind = "Error";
    } else if (style & wxICON_WARNING) {
        kind = "Warning";
    } else if (style & wxICON_QUESTION) {
        kind = "Question";
    }
    return wxGetTranslation(kind);
}
}  // namespace

RichBox::RichBox(wxWindow* parent, const wxString& message, const wxString& caption, long style)
    : wxRichMessageDialog(parent, message, caption, style) {}

// Called once the box's own window exists, before its controls.
void RichBox::AddMessageDialogCheckBox(wxSizer* sizer) {
    MarkAsAlert(GetHandle(), KindOf(GetMessageDialogStyle()));
    wxRichMessageDialog::AddMessageDialogCheckBox(sizer);
}

void RichBox::AddMessageDialogDetails(wxSizer* sizer) {
    if (GetDetailedText().empty()) return;
    // The toolkit's own pane, whose label it turns between "See details" and
    // "Hide details", with a text that scrolls instead of its label, which
    // grows with the list.
    m_detailsPane = new wxCollapsiblePane(this, wxID_ANY, m_detailsExpanderCollapsedLabel);
    wxWindow* pane = m_detailsPane->GetPane();
    auto* text = new wxTextCtrl(pane, wxID_ANY, GetDetailedText(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    text->SetName("details");
    const int line = text->GetCharHeight();
    text->SetMinSize(wxSize(60 * text->GetCharWidth(), kDetailLines * line + line / 2));
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(text, wxSizerFlags(1).Expand());
    pane->SetSizer(paneSizer);
    sizer->Add(m_detailsPane, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 10));
}
