#include "pages/space_indicator.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include "pages/message_box.h"
#include "pages/size_text.h"
#include "pages/texts.h"

namespace {
wxString RequiredLine(const wxString& size) {
    return wxString::Format(wxGetTranslation(Text::SpaceRequired), size);
}
wxString AvailableLine(const wxString& size) {
    return wxString::Format(wxGetTranslation(Text::SpaceAvailable), size);
}
}  // namespace

SpaceIndicator::SpaceIndicator(wxWindow* parent, const InstallPlan& plan)
    : wxPanel(parent), m_plan(plan) {
    // Two lines to read, nothing to press: no Tab stop, visible or not.
    m_container.DisableSelfFocus();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_required = new wxStaticText(this, kRequiredId, RequiredLine(wxString()));
    m_available = new wxStaticText(this, kAvailableId, AvailableLine(wxString()));
    sizer->Add(m_required, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(m_available, 0, wxALL, 5);
    SetSizer(sizer);
    // Called on the watch's thread: the figures cross to the GUI thread as
    // an event, which goes with this window should it close first.
    m_watch = std::make_unique<SpaceWatch>(plan, [this](const SpaceFigures& figures) {
        CallAfter([this, figures] { OnFigures(figures); });
    });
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
    m_required->SetLabel(RequiredLine(known ? SizeText(figures.required, Rounding::Up) : ""));
    m_available->SetLabel(AvailableLine(known ? SizeText(figures.available, Rounding::Down) : ""));
    GetParent()->Layout();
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
