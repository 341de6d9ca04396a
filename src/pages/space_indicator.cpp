#include "pages/space_indicator.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include "pages/message_box.h"
#include "pages/page_layout.h"
#include "pages/size_text.h"
#include "pages/text_wrap.h"
#include "pages/texts.h"

namespace {
wxString RequiredLine(const wxString& size) {
    return wxString::Format(wxGetTranslation(Text::SpaceRequired), size);
}
wxString AvailableLine(const wxString& size) {
    return wxString::Format(wxGetTranslation(Text::SpaceAvailable), size);
}
// A sample of the longest figures, for the room the lines keep.
constexpr std::uint64_t kWidestSize = 888888888888u;
}  // namespace

SpaceIndicator::SpaceIndicator(wxWindow* parent, const InstallPlan& plan)
    : wxPanel(parent), m_plan(plan) {
    // Lines to read, nothing to press: no Tab stop, visible or not.
    m_container.DisableSelfFocus();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString widest = SizeText(kWidestSize, Rounding::Up);
    m_required = new wxStaticText(this, kRequiredId, RequiredLine(widest));
    m_available = new wxStaticText(this, kAvailableId, AvailableLine(widest));
    m_short = new wxStaticText(this, kShortId, wxEmptyString);
    SetShortLine(widest);
    // The lines keep their room while hidden, so that the page is laid out
    // once and nothing moves when figures come and go.
    sizer->Add(m_required, 0, wxLEFT | wxRIGHT | wxTOP | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);
    sizer->Add(m_available, 0, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);
    sizer->Add(m_short, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);
    SetSizer(sizer);
    sizer->SetItemMinSize(m_short, m_short->GetBestSize());
    for (wxWindow* line : {m_required, m_available, m_short}) line->Hide();
    // Called on the watch's thread: the figures cross to the GUI thread as
    // an event, which goes with this window should it close first.
    m_watch = std::make_unique<SpaceWatch>(plan, [this](const SpaceFigures& figures) {
        CallAfter([this, figures] { OnFigures(figures); });
    });
}

void SpaceIndicator::SetShortLine(const wxString& size) {
    // Translations run longer than the column: the line wraps to it.
    m_short->SetLabelText(WrapText(
        wxString::Format(wxGetTranslation(Text::SpaceShort), size), TextColumnWidth(*GetParent()),
        [this](const wxString& line) { return m_short->GetTextExtent(line).x; }));
}

SpaceIndicator::~SpaceIndicator() {
    // Before the window goes: no figures are sent to it afterwards.
    m_watch.reset();
}

void SpaceIndicator::Measure(const wxString& destination) {
    m_shown = destination;
    m_watch->Ask(destination);
}

void SpaceIndicator::OnFigures(const SpaceFigures& figures) {
    // An answer to a question since replaced waits for the next one.
    if (figures.destination != m_shown) return;
    const bool known = figures.Known();
    m_fits = figures.Fits();
    if (known) {
        m_required->SetLabel(RequiredLine(SizeText(figures.required, Rounding::Up)));
        m_available->SetLabel(AvailableLine(SizeText(figures.available, Rounding::Down)));
    }
    if (!m_fits) SetShortLine(SizeText(figures.required - figures.available, Rounding::Up));
    m_required->Show(known);
    m_available->Show(known);
    m_short->Show(!m_fits);
    GetParent()->Layout();
    if (m_onShown) m_onShown();
}

bool SpaceIndicator::ConfirmRoom(const wxString& destination) {
    InstallPlan plan = m_plan;
    plan.destination = destination;
    wxString folder;
    Error notWritable;
    SpaceFigures figures;
    {
        wxBusyCursor busy;
        notWritable = TryWritingDestination(plan, folder);
        if (!notWritable) figures = MeasureDestination(m_watch->Medium(), plan);
    }
    if (notWritable) {
        ShowMessageBox(
            wxString::Format(wxGetTranslation(Text::CannotWrite), folder, ErrorText(notWritable)),
            wxGetTranslation(Text::ErrorCaption), wxOK | wxICON_ERROR);
        return false;
    }
    if (figures.Fits()) return true;
    ShowMessageBox(wxGetTranslation(Text::NotEnoughSpace) + "\n\n" +
                       RequiredLine(SizeText(figures.required, Rounding::Up)) + "\n" +
                       AvailableLine(SizeText(figures.available, Rounding::Down)),
                   wxGetTranslation(Text::ErrorCaption), wxOK | wxICON_ERROR);
    return false;
}
