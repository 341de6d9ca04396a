#include "pages/progress_dialog_observer.h"

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "pages/message_box.h"
#include "pages/size_text.h"
#include "pages/texts.h"
#include "pages/time_left_text.h"
#include "platform/accessible_name.h"
#include "platform/taskbar_progress.h"

namespace {
wxGauge* FindGauge(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* gauge = dynamic_cast<wxGauge*>(child)) return gauge;
        if (wxGauge* gauge = FindGauge(child)) return gauge;
    }
    return nullptr;
}

wxStaticText* FindLabel(wxWindow* window, const wxString& label) {
    for (wxWindow* child : window->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text && text->GetLabel() == label) return text;
    }
    return nullptr;
}

// Lines wide enough for a path of some length, so that the dialog keeps
// its size while they change.
constexpr int kDetailChars = 56;
constexpr int kDetailLines = 3;

// The message followed by a blank line for each line's border and a line
// for its text, the last as wide as the lines, in em spaces, which show
// nothing.
wxString DetailsRoom() {
    wxString room = wxGetTranslation(Text::CopyingMessage);
    for (int line = 0; line < kDetailLines; ++line) room << "\n\n";
    room << wxString(wxUniChar(0x2003), kDetailChars / 2);
    return room;
}

void SetIfChanged(wxStaticText* text, const wxString& label) {
    if (text && text->GetLabel() != label) text->SetLabel(label);
}

// The taskbar button says a question waits for as long as it is up.
class TaskbarAttention {
  public:
    TaskbarAttention(TaskbarProgress* taskbar, TaskbarProgress::State state) : m_taskbar(taskbar) {
        if (m_taskbar) m_taskbar->SetState(state);
    }
    ~TaskbarAttention() {
        if (m_taskbar) m_taskbar->SetState(TaskbarProgress::State::Normal);
    }
    TaskbarAttention(const TaskbarAttention&) = delete;
    TaskbarAttention& operator=(const TaskbarAttention&) = delete;

  private:
    TaskbarProgress* m_taskbar;
};
}  // namespace

ProgressDialogObserver::ProgressDialogObserver(wxWindow* parent, Clock clock)
    : m_parent(parent), m_clock(std::move(clock)) {}

ProgressDialogObserver::~ProgressDialogObserver() = default;

void ProgressDialogObserver::Prepare() { (void)wxHOURGLASS_CURSOR->IsOk(); }

void ProgressDialogObserver::OnInstallBegin() {
    m_busy = std::make_unique<wxBusyCursor>(wxHOURGLASS_CURSOR);
}

void ProgressDialogObserver::OnCopyBegin(int count) {
    m_maximum = count;
    // The generic dialog on every system: Windows' native one is a task
    // dialog run on a thread of its own, which Wine draws clipped. It shows
    // itself, at 0, when it is made.
    // Its message holds the room of the lines added under it at first, so
    // that it opens at its final size: a window manager places a window
    // when it is mapped, and one resized after would be off centre.
    m_dialog = std::make_unique<wxGenericProgressDialog>(wxGetTranslation(Text::CopyingTitle),
                                                         DetailsRoom(), count, m_parent,
                                                         wxPD_APP_MODAL | wxPD_CAN_ABORT);
    // The toolkit marks the dialog as one that may vanish at any moment, so
    // that no box takes it as its parent; this one outlives its boxes.
    m_dialog->SetExtraStyle(m_dialog->GetExtraStyle() & ~wxWS_EX_TRANSIENT);
    m_gauge = FindGauge(m_dialog.get());
    if (m_gauge) {
        m_gauge->SetName(wxGetTranslation(Text::CopyProgressName));
        SetAccessibleName(m_gauge->GetHandle(), wxGetTranslation(Text::CopyProgressName));
    }
    AddDetails();
    // The button belongs to the wizard, the dialog's owner.
    m_taskbar = std::make_unique<TaskbarProgress>(
        m_parent ? wxGetTopLevelParent(m_parent)->GetHandle() : m_dialog->GetHandle());
    m_begin = m_lastUpdate = m_clock();
}

// Three lines between the message and the bar: the amount, the file and
// the time left, each a label of its own that a screen reader reads.
void ProgressDialogObserver::AddDetails() {
    wxStaticText* message = FindLabel(m_dialog.get(), DetailsRoom());
    wxSizer* sizer = message ? message->GetContainingSizer() : nullptr;
    if (message) message->SetLabel(wxGetTranslation(Text::CopyingMessage));
    if (!sizer) return;
    int at = 0;
    int border = 0;
    for (wxSizerItem* item : sizer->GetChildren()) {
        ++at;
        if (item->GetWindow() == message) {
            // Set in line with the message.
            border = item->GetBorder();
            break;
        }
    }
    auto add = [&](const char* name, long style) {
        auto* text = new wxStaticText(m_dialog.get(), wxID_ANY, wxString(), wxDefaultPosition,
                                      wxDefaultSize, style | wxST_NO_AUTORESIZE);
        text->SetName(name);
        sizer->Insert(at++, text, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, border);
        return text;
    };
    m_amount = add("amount", 0);
    m_file = add("file", wxST_ELLIPSIZE_MIDDLE);
    m_timeLeft = add("time left", 0);
    // In the room the message held: the dialog keeps its size.
    m_dialog->Layout();
    m_dialog->Update();
}

void ProgressDialogObserver::OnCopyBytes(std::uint64_t done, std::uint64_t total,
                                         const wxString& current) {
    m_bytesDone = done;
    m_bytesTotal = total;
    m_current = current;
}

void ProgressDialogObserver::OnCopyProgress(int done) {
    // The maximum would put the dialog in its finished state, which waits
    // for the user.
    if (!m_dialog || done < 0 || done >= m_maximum) {
        return;
    }
    const auto now = m_clock();
    if (now - m_lastUpdate < kRepaintInterval) {
        return;
    }
    m_lastUpdate = now;
    if (m_bytesTotal > 0) {
        const double seconds = std::chrono::duration<double>(now - m_begin).count();
        SetIfChanged(m_amount, wxString::Format(wxGetTranslation(Text::BytesOfTotal),
                                                SizeText(m_bytesDone, Rounding::Down),
                                                SizeText(m_bytesTotal, Rounding::Up)));
        SetIfChanged(m_file, m_current);
        SetIfChanged(m_timeLeft,
                     TimeLeftText(m_estimate.Sample(seconds, m_bytesDone, m_bytesTotal)));
    }
    Repaint(done);
}

void ProgressDialogObserver::Repaint(int done) {
    if (!m_gauge) {
        m_dialog->Update(done, wxGetTranslation(Text::CopyingMessage));
        return;
    }
    // What the dialog's own Update does, less its two waits for the X
    // server to catch up and its forced repaints: the bar moves, and one
    // pass over the pending events paints it and serves the window system.
    // User input is handled here too, so that a click on the disabled
    // wizard is dropped now rather than kept until the wizard is enabled.
    if (m_taskbar) {
        m_taskbar->SetValue(
            m_bytesTotal > 0 ? m_bytesDone : static_cast<std::uint64_t>(done),
            m_bytesTotal > 0 ? m_bytesTotal : static_cast<std::uint64_t>(m_maximum));
    }
    if (m_bytesTotal > 0) {
        if (m_gauge->GetRange() != kByteRange) m_gauge->SetRange(kByteRange);
        m_gauge->SetValue(static_cast<int>(static_cast<double>(m_bytesDone) * kByteRange /
                                           static_cast<double>(m_bytesTotal)));
    } else {
        m_gauge->SetValue(done);
    }
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    }
}

void ProgressDialogObserver::OnCopyEnd() {
    m_taskbar.reset();
    m_gauge = nullptr;
    m_amount = m_file = m_timeLeft = nullptr;
    m_dialog.reset();
}

void ProgressDialogObserver::OnInstallEnd() { m_busy.reset(); }

bool ProgressDialogObserver::StopPending() {
    return !m_stop && m_dialog && m_dialog->WasCancelled();
}

bool ProgressDialogObserver::StopRequested() {
    if (m_stop || !m_dialog || !m_dialog->WasCancelled()) return m_stop;
    const TaskbarAttention attention(m_taskbar.get(), TaskbarProgress::State::Paused);
    const int answer = ShowMessageBox(wxGetTranslation(Text::StopQuestion), m_caption,
                                      wxYES_NO | wxICON_QUESTION, m_dialog.get());
    m_stop = answer == wxYES;
    // Not stopped: the copy goes on, and Cancel can be pressed again.
    if (!m_stop) m_dialog->Resume();
    return m_stop;
}

// An answer the person gave for every unreadable file holds until another
// is given so. A remembered Try Again reads each later file once more
// without asking; a file that fails again is asked about, so that nothing
// is read for ever.
ReadAnswer ProgressDialogObserver::OnReadFailure(const wxString& path, const Error& error) {
    if (m_everyFile == ReadAnswer::Skip) return ReadAnswer::Skip;
    if (m_everyFile == ReadAnswer::TryAgain && m_triedAgain.insert(path).second) {
        return ReadAnswer::TryAgain;
    }
    const TaskbarAttention attention(m_taskbar.get(), TaskbarProgress::State::Error);
    const char* sentence = error.Why() == Error::Reason::Damaged ? Text::Damaged : Text::CannotRead;
    const wxString text = wxString::Format(wxGetTranslation(sentence), path, ErrorText(error));
    bool everyFile = false;
    const int choice =
        ShowChoiceBox(text, m_caption, wxICON_ERROR, wxGetTranslation(Text::TryAgain),
                      wxGetTranslation(Text::SkipFile), wxGetTranslation(Text::CancelInstallation),
                      m_dialog.get(), wxGetTranslation(Text::SameForEveryFile), &everyFile);
    ReadAnswer answer = ReadAnswer::Cancel;
    switch (choice) {
        case wxYES:
            answer = ReadAnswer::TryAgain;
            // This file was asked about: when it fails again, it is asked
            // about again.
            m_triedAgain.insert(path);
            break;
        case wxNO:
            answer = ReadAnswer::Skip;
            break;
        default:
            m_stop = true;
            return ReadAnswer::Cancel;
    }
    if (everyFile) m_everyFile = answer;
    return answer;
}
