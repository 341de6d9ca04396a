#pragma once

#include <wx/panel.h>
#include <wx/stattext.h>

#include <functional>
#include <memory>

#include "install/destination_space.h"
#include "install/install_plan.h"
#include "install/space_watch.h"

// Two lines under the destination field: the space the installation needs
// there and the space the volume that would hold it has, kept up as the
// field changes, and a third that says how much more is needed when they
// do not fit. The measuring runs on a thread of its own; the figures
// follow when they are known, and the page never waits for them. Unknown
// figures (an empty field, a volume that cannot be asked) show no lines.
class SpaceIndicator : public wxPanel {
  public:
    // The ids of the lines.
    static constexpr int kRequiredId = 102;
    static constexpr int kAvailableId = 103;
    static constexpr int kShortId = 105;

    // Measures the medium of `plan`, whatever destination it names.
    SpaceIndicator(wxWindow* parent, const InstallPlan& plan);
    ~SpaceIndicator() override;

    // Shows the figures of `destination` once they are known.
    void Measure(const wxString& destination);

    // Whether the figures shown let the installation fit; true while none
    // are known, since Finish's check has the last word.
    bool Fits() const { return m_fits; }
    // Called on the GUI thread whenever new figures are shown.
    void OnShown(std::function<void()> shown) { m_onShown = std::move(shown); }

    // Finish's check, before anything is written: the folder the
    // installation would go into can be written to and has the space it
    // needs. Otherwise says why in a box and returns false. Waits for the
    // medium's measure when it is still running.
    bool ConfirmRoom(const wxString& destination);

    // The walk of the medium its measure made, waited for when still running.
    const FileList& MediumFiles() { return m_watch->Medium().Files(); }

  private:
    void OnFigures(const SpaceFigures& figures);
    void SetShortLine(const wxString& size);

    InstallPlan m_plan;
    wxString m_shown;  // the destination whose figures are wanted
    wxStaticText* m_required;
    wxStaticText* m_available;
    wxStaticText* m_short;
    bool m_fits = true;
    std::function<void()> m_onShown;
    std::unique_ptr<SpaceWatch> m_watch;
};
