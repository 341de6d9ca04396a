#include "pages/rich_box.h"

#include <wx/collpane.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "pages/text_wrap.h"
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

// Called once the box's window and its text exist, before the rest.
void RichBox::AddMessageDialogCheckBox(wxSizer* sizer) {
    MarkAsAlert(GetHandle(), KindOf(GetMessageDialogStyle()));
    // The toolkit does not wrap the text, as the system's boxes do: a long
    // path would make the box wider than the screen.
    const int width = wxDisplay(this).GetClientArea().width * 3 / 4;
    for (wxWindow* child : GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (!text || text->GetBestSize().x <= width) continue;
        text->SetLabelText(WrapText(text->GetLabelText(), width, [text](const wxString& line) {
            return text->GetTextExtent(line).x;
        }));
    }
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
