#include "pages/publisher_text.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "pages/page_layout.h"
#include "pages/text_wrap.h"
#include "platform/scroll_bars.h"

PublisherText::PublisherText(wxWindow* parent, int labelId, const wxString& text)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL),
      m_text(text),
      m_width(TextColumnWidth(*parent)) {
    // Not a Tab stop of its own while nothing is hidden to scroll to.
    m_container.DisableSelfFocus();
    m_label = new wxStaticText(this, labelId, wxEmptyString);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_label, 0, 0, 0);
    SetSizer(sizer);
    Wrap(m_width);
}

void PublisherText::Wrap(int width) {
    m_label->SetLabelText(WrapText(
        m_text, width, [this](const wxString& line) { return m_label->GetTextExtent(line).x; }));
    FitInside();
    const wxSize natural = GetSizer()->CalcMin();
    SetMinSize(wxSize(m_width, natural.y));
}

void PublisherText::LimitHeight(int height) {
    if (GetSizer()->CalcMin().y <= height) return;
    // Beside the scroll bar the column is narrower.
    Wrap(m_width - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    // Whole lines: a line cut in half across the bottom reads as the end.
    const int lines = static_cast<int>(m_label->GetLabel().Freq('\n')) + 1;
    const int lineHeight = std::max(1, m_label->GetBestSize().y / lines);
    SetMinSize(wxSize(m_width, std::max(lineHeight, height / lineHeight * lineHeight)));
    SetScrollRate(0, lineHeight);
    // The bar shows that there is more, also where bars hide until pointed at.
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_ALWAYS);
    KeepScrollBarsShown(GetHandle());
    m_container.EnableSelfFocus();
}
