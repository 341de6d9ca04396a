/*
 * Drives the real wizard from tests with nobody at the screen. TestMedium builds a temporary
 * medium and points the environment at it, WizardScript queues steps that run inside the wizard's
 * modal loop, and RunOstrel runs the application to its exit code. Other dialogs that open
 * meanwhile go through the toolkit's modal hook to the Expect classes, which compare and answer
 * them. A script must be started before RunOstrel is called, since that returns only after the
 * main loop has ended.
 */
#include "gui_harness.h"

#include <gtk/gtk.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/collpane.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/ostrel_app.h"
#include "config_document.h"
#include "pages/ostrel_license.h"
#include "pages/ostrel_location.h"
#include "pages/space_indicator.h"
#include "pages/texts.h"

namespace fs = std::filesystem;

namespace {
fs::path ToPath(const wxString& path) { return fs::path(path.utf8_string()); }

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// The values are escaped here, so a test gives a name such as "Tom & Jerry" as it is.
std::string ConfigText(const ConfigValues& values) {
    using test_fixtures::XmlEscaped;
    return test_fixtures::ConfigDocument({{"Caption", XmlEscaped(Utf8(values.caption))},
                                          {"WelcomeText", XmlEscaped(Utf8(values.welcome))},
                                          {"LicenseText", XmlEscaped(Utf8(values.license))},
                                          {"LocationText", XmlEscaped(Utf8(values.location))},
                                          {"AppName", XmlEscaped(Utf8(values.appName))},
                                          {"EXEPath", XmlEscaped(Utf8(values.exePath))},
                                          {"ShortcutPath", XmlEscaped(Utf8(values.shortcutPath))}});
}

// Answers such as wxYES are flags, while the hook must return what ShowModal would, such as
// wxID_YES. Other values pass unchanged, so an id can be given directly.
int DialogId(int answer) {
    switch (answer) {
        case wxYES:
            return wxID_YES;
        case wxNO:
            return wxID_NO;
        case wxOK:
            return wxID_OK;
        case wxCANCEL:
            return wxID_CANCEL;
        default:
            return answer;
    }
}

std::vector<wxString>& Recorded() {
    static std::vector<wxString> messages;
    return messages;
}

// A wizard that is created but not yet in its modal loop, or already out of it, does not count;
// without a modal one the result is null.
wxWizard* FindModalWizard() {
    for (auto node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        auto* wizard = dynamic_cast<wxWizard*>(node->GetData());
        if (wizard && wizard->IsModal()) {
            return wizard;
        }
    }
    return nullptr;
}

// Runs one step and queues the next with CallAfter, so the wizard can handle events in between.
// The script must end the wizard in its last step: ending it sooner or leaving it open fails the
// test. The shared pointer keeps the steps alive after the WizardScript itself is gone.
void RunStep(std::shared_ptr<std::vector<WizardScript::Step>> steps, size_t index, int attempts) {
    wxWizard* wizard = FindModalWizard();
    if (!wizard) {
        // The first step may come before the wizard's loop has begun.
        if (index == 0 && attempts < 2500) {
            // 2500 tries with 2 ms of sleep give the wizard at least 5 seconds to open. Later
            // steps get no second try, as the wizard must still be there.
            wxMilliSleep(2);
            wxTheApp->CallAfter([=] { RunStep(steps, index, attempts + 1); });
            return;
        }
        ADD_FAILURE() << "no wizard running for step " << index + 1;
        return;
    }
    (*steps)[index](*wizard);
    // Messages count steps from 1: if the first of three steps (index 0) ends the wizard, it is
    // reported as ended before step 2.
    if (!wizard->IsModal()) {
        if (index + 1 < steps->size()) {
            ADD_FAILURE() << "the wizard ended before step " << index + 2;
        }
        return;
    }
    // A failed ASSERT in a helper returns from that helper only, so failures are looked for here.
    // Ending the wizard lets the run finish instead of waiting for steps that will not come.
    if (testing::Test::HasFailure()) {
        wizard->EndModal(wxID_CANCEL);
        return;
    }
    if (index + 1 == steps->size()) {
        ADD_FAILURE() << "the wizard is still open after the last step";
        wizard->EndModal(wxID_CANCEL);
        return;
    }
    wxTheApp->CallAfter([=] { RunStep(steps, index + 1, 0); });
}
}  // namespace

// wxID_NONE lets the dialog be shown for real: the wizard needs its own modal loop for the steps
// to run in.
int GtestModalHook::Enter(wxDialog* dialog) {
    if (dynamic_cast<wxWizard*>(dialog)) {
        return wxID_NONE;
    }
    return wxTestingModalHook::Enter(dialog);
}

// Places the failure at the file and line the hook was given, instead of raising the toolkit's
// assertion.
void GtestModalHook::ReportFailure(const wxString& message) {
    ADD_FAILURE_AT(m_file, m_line) << Utf8(message);
}

ExpectMessageBox::ExpectMessageBox(const wxString& text, const wxString& caption, long style,
                                   int answer)
    : m_text(text), m_caption(caption), m_style(style), m_answer(answer) {}

// Like the With functions, returns a changed copy, so one expectation can be the base of several.
ExpectMessageBox ExpectMessageBox::TextStartingWith() const {
    ExpectMessageBox copy(*this);
    copy.m_prefixOnly = true;
    return copy;
}

ExpectMessageBox ExpectMessageBox::WithParent(wxWindow* parent) const {
    ExpectMessageBox copy(*this);
    // Null is a parent a test may expect, so a separate flag says whether to compare it.
    copy.m_checkParent = true;
    copy.m_parent = parent;
    return copy;
}

// Compares the box and answers it without showing it. The checks are EXPECT and not ASSERT, which
// cannot be used in a function that returns a value.
int ExpectMessageBox::OnInvoked(wxMessageDialog* dialog) const {
    // A real box keeps the event loop running until it is answered; what
    // comes after it must cope with the state that leaves.
    wxTheApp->Yield(true);
    if (m_prefixOnly) {
        EXPECT_TRUE(dialog->GetMessage().StartsWith(m_text))
            << "text: " << Utf8(dialog->GetMessage()) << "\nexpected start: " << Utf8(m_text);
    } else {
        EXPECT_EQ(Utf8(dialog->GetMessage()), Utf8(m_text));
    }
    EXPECT_EQ(Utf8(dialog->GetCaption()), Utf8(m_caption)) << "box: " << Utf8(m_text);
    EXPECT_EQ(dialog->GetMessageDialogStyle(), m_style) << std::hex << "box: " << Utf8(m_text);
    if (m_checkParent) {
        EXPECT_EQ(dialog->GetParent(), m_parent) << "box: " << Utf8(m_text);
    }
    return DialogId(m_answer);
}

wxString ExpectMessageBox::GetDefaultDescription() const {
    return "message box \"" + m_text + "\" captioned \"" + m_caption + "\"";
}

ExpectCompletedBox::ExpectCompletedBox(const wxString& text, const wxString& caption,
                                       const wxString& startLabel, bool start)
    : m_text(text), m_caption(caption), m_startLabel(startLabel), m_start(start) {}

int ExpectCompletedBox::OnInvoked(CompletedBox* box) const {
    wxTheApp->Yield(true);
    EXPECT_EQ(Utf8(box->GetMessage()), Utf8(m_text));
    EXPECT_EQ(Utf8(box->GetTitle()), Utf8(m_caption));
    // The text is shown as it is, '&' included.
    bool shown = false;
    int buttons = 0;
    for (wxWindow* child : box->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            // GetLabelText drops mnemonic marks, so "Tom & Jerry" matches only if the label was
            // set as "Tom && Jerry".
            shown = shown || label->GetLabelText() == m_text;
        }
        if (dynamic_cast<wxButton*>(child)) ++buttons;
    }
    EXPECT_TRUE(shown) << "no label shows " << Utf8(m_text);
    EXPECT_EQ(buttons, 1);
    EXPECT_NE(dynamic_cast<wxButton*>(box->FindWindow(wxID_OK)), nullptr);
    EXPECT_EQ(Utf8(box->GetStartLabel()), Utf8(m_startLabel));
    auto* start = dynamic_cast<wxCheckBox*>(box->FindWindow(CompletedBox::kStartId));
    // An empty start label stands for a box without the choice.
    EXPECT_EQ(start != nullptr, !m_startLabel.empty());
    if (start) {
        // The box must come ticked whatever the test wants; m_start is the state the person then
        // leaves it in.
        EXPECT_TRUE(start->GetValue()) << "the choice is not ticked";
        start->SetValue(m_start);
        EXPECT_EQ(box->IsStartChosen(), m_start);
    }
    return wxID_OK;
}

wxString ExpectCompletedBox::GetDefaultDescription() const {
    return "end box \"" + m_text + "\" captioned \"" + m_caption + "\"";
}

// Spelled out instead of taken from the program's texts, so a changed wording fails the tests that
// use it.
wxString CompletedText(const wxString& appName, const wxString& folder) {
    return "The installation has been successfully completed.\n\n" + appName +
           " was installed in this folder:\n" + folder;
}

ExpectRichBox::ExpectRichBox(const wxString& text, const wxString& caption, long style, int answer)
    : m_text(text), m_caption(caption), m_style(style), m_answer(answer) {}

ExpectRichBox ExpectRichBox::WithCheckBox(const wxString& label, bool tick) const {
    ExpectRichBox copy(*this);
    copy.m_checkBox = label;
    copy.m_tick = tick;
    return copy;
}

ExpectRichBox ExpectRichBox::WithDetails(const wxString& details) const {
    ExpectRichBox copy(*this);
    copy.m_details = details;
    return copy;
}

ExpectRichBox ExpectRichBox::WithParent(wxWindow* parent) const {
    ExpectRichBox copy(*this);
    copy.m_checkParent = true;
    copy.m_parent = parent;
    return copy;
}

ExpectRichBox ExpectRichBox::TextStartingWith() const {
    ExpectRichBox copy(*this);
    copy.m_prefixOnly = true;
    return copy;
}

namespace {
// Searches depth first, each child before its own children, and returns the first match or null.
// The window itself is not tested.
template <typename T>
T* FindChild(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (auto* found = FindChild<T>(child)) return found;
    }
    return nullptr;
}
}  // namespace

namespace {
// The toolkit's box makes its controls in ShowModal, after the hook has
// answered: they are made here as it would, to be looked at and used as the
// person does.
struct BoxMaker : wxGenericMessageDialog {
    // The member is not public; naming it through a derived class gives a pointer that can be
    // called on the base class's box.
    static void Make(wxGenericMessageDialog& box) { (box.*(&BoxMaker::DoCreateMsgdialog))(); }
};
}  // namespace

int ExpectRichBox::OnInvoked(wxRichMessageDialog* dialog) const {
    wxTheApp->Yield(true);
    // Must come before the searches below, which would otherwise find neither check box nor
    // details pane.
    BoxMaker::Make(*dialog);
    const std::string box = "box: " + Utf8(m_text);
    if (m_prefixOnly) {
        EXPECT_TRUE(dialog->GetMessage().StartsWith(m_text))
            << "text: " << Utf8(dialog->GetMessage()) << "\nexpected start: " << Utf8(m_text);
    } else {
        EXPECT_EQ(Utf8(dialog->GetMessage()), Utf8(m_text));
    }
    EXPECT_EQ(Utf8(dialog->GetCaption()), Utf8(m_caption)) << box;
    EXPECT_EQ(dialog->GetMessageDialogStyle(), m_style) << std::hex << box;
    if (m_checkParent) {
        EXPECT_EQ(dialog->GetParent(), m_parent) << box;
    }
    // A screen reader hears it as it hears the system's boxes.
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(dialog->GetHandle()));
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_ALERT) << box;

    EXPECT_EQ(Utf8(dialog->GetCheckBoxText()), Utf8(m_checkBox)) << box;
    auto* checkBox = FindChild<wxCheckBox>(dialog);
    EXPECT_EQ(checkBox != nullptr, !m_checkBox.empty()) << box;
    if (checkBox) {
        EXPECT_EQ(Utf8(checkBox->GetLabel()), Utf8(m_checkBox)) << box;
        EXPECT_FALSE(checkBox->IsChecked()) << "ticked before the person did: " << box;
        checkBox->SetValue(m_tick);
    }

    EXPECT_EQ(Utf8(dialog->GetDetailedText()), Utf8(m_details)) << box;
    auto* pane = FindChild<wxCollapsiblePane>(dialog);
    EXPECT_EQ(pane != nullptr, !m_details.empty()) << box;
    if (pane) {
        EXPECT_TRUE(pane->IsCollapsed()) << box;
        // GTK's own expander holds the label, with its mnemonic mark.
        wxString label =
            wxString::FromUTF8(gtk_expander_get_label(GTK_EXPANDER(pane->GetHandle())));
        // GTK marks a mnemonic with '_' and the toolkit with '&', so "_Name" becomes "&Name"
        // before the comparison.
        label.Replace("_", "&");
        EXPECT_EQ(Utf8(label), Utf8(wxGetTranslation(Text::SeeDetails))) << box;
        auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("details", pane));
        EXPECT_NE(text, nullptr) << box;
        // A failed EXPECT does not leave the function, so null has to be ruled out again before
        // the field is used.
        if (text) {
            EXPECT_EQ(Utf8(text->GetValue()), Utf8(m_details)) << box;
            EXPECT_FALSE(text->IsEditable()) << box;
        }
        // Opened, the whole list fits on the screen (it scrolls).
        dialog->Show();
        pane->Expand();
        dialog->Layout();
        dialog->Fit();
        // Lets GTK carry out the expansion and the new layout before the sizes are read.
        wxTheApp->Yield(true);
        const wxRect screen = wxDisplay(dialog).GetClientArea();
        EXPECT_LE(dialog->GetSize().y, screen.height) << box;
        EXPECT_LE(dialog->GetSize().x, screen.width) << box;
        if (text) {
            EXPECT_TRUE(text->IsShownOnScreen()) << box;
        }
        dialog->Hide();
    }
    return DialogId(m_answer);
}

wxString ExpectRichBox::GetDefaultDescription() const {
    return "box \"" + m_text + "\" captioned \"" + m_caption + "\"";
}

// The opening folder is checked only for an expectation made through here.
wxExpectModal<wxDirDialog> wxExpectModal<wxDirDialog>::OpeningAt(const wxString& folder) const {
    wxExpectModal<wxDirDialog> expectation = *this;
    expectation.m_start = folder;
    return expectation;
}

int wxExpectModal<wxDirDialog>::OnInvoked(wxDirDialog* dialog) const {
    EXPECT_EQ(Utf8(dialog->GetMessage()), "Choose a directory");
    if (m_start) {
        // The folder GTK's chooser will show: the toolkit hands it over
        // without keeping it, and GTK takes it up once it has looked at it.
        auto* chooser = GTK_FILE_CHOOSER(dialog->GetHandle());
        gchar* folder = nullptr;
        // After 60 seconds without a folder the comparison below gets an empty string and fails,
        // so the test does not hang.
        const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
        while (!(folder = gtk_file_chooser_get_current_folder(chooser)) &&
               wxGetLocalTimeMillis() < deadline) {
            // FALSE makes the call return when no event is waiting, so the deadline is looked at
            // again.
            gtk_main_iteration_do(FALSE);
            wxMilliSleep(1);
        }
        EXPECT_EQ(folder ? std::string(folder) : std::string(), Utf8(*m_start));
        // The chooser's string belongs to the caller; g_free accepts null.
        g_free(folder);
    }
    // The qualified name bypasses the platform's override and stores the path in the base class,
    // without touching the real chooser.
    dialog->wxDirDialogBase::SetPath(m_path);
    return m_id;
}

// The swap empties the shared list, so each call gives just the messages logged since the one
// before.
std::vector<wxString> RecordingLog::Take() {
    std::vector<wxString> messages;
    messages.swap(Recorded());
    return messages;
}

void RecordingLog::DoLogRecord(wxLogLevel level, const wxString& message,
                               const wxLogRecordInfo& /*info*/) {
    // More severe levels have lower numbers, so this keeps errors and warnings and drops ordinary
    // messages.
    if (level <= wxLOG_Warning) {
        Recorded().push_back(message);
    }
}

TestMedium::TestMedium(const ConfigValues& values) : m_values(values) {
    std::string pattern = (fs::temp_directory_path() / "ostrel-gui-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the real folder's name.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary folder";
    }
    m_root = wxString::FromUTF8(pattern);
    m_folder = m_root + wxString::FromUTF8("/medium dir ä 測");
    fs::create_directories(ToPath(m_folder));

    WriteFile("config.xml", ConfigText(values));
    wxImage picture(16, 24);
    picture.SetRGB(wxRect(0, 0, 16, 24), 40, 90, 160);
    // Needs the toolkit's JPEG handler to be registered before a TestMedium is made.
    picture.SaveFile(m_folder + "/installer.jpg", wxBITMAP_TYPE_JPEG);
    WriteFile(values.exePath, "#!/bin/sh\nprintf '%s' \"$0\" > \"$(dirname \"$0\")/ran.txt\"\n",
              0755);
    WriteFile("Uninstall.exe", "#!/bin/sh\nexit 0\n", 0755);
    WriteFile("docs/readme.txt", "read me\n");
    WriteFile(".hidden", "not copied\n");

    // Points the person's home and data folders into the temporary root, away from the real ones.
    const std::pair<const char*, const char*> env[] = {
        {"HOME", "home"}, {"XDG_DATA_HOME", "data-home"}, {"XDG_DATA_DIRS", "data-dirs"}};
    for (const auto& [name, folder] : env) {
        wxString value = MakeFolder(folder);
        // GTK finds its icons and MIME data through the later entries.
        if (std::string(name) == "XDG_DATA_DIRS") {
            value += ":/usr/local/share:/usr/share";
        }
        m_env.push_back(std::make_unique<test_fixtures::ScopedEnv>(name, Utf8(value)));
    }
    m_previousCwd = wxGetCwd();
    wxSetWorkingDirectory(m_folder);
}

TestMedium::~TestMedium() {
    // The process must leave the medium before it is deleted, or its working folder would no
    // longer exist.
    wxSetWorkingDirectory(m_previousCwd);
    m_env.clear();
    // With an error code remove_all reports a failure without throwing, which would end the
    // process in a destructor.
    std::error_code ignored;
    fs::remove_all(ToPath(m_root), ignored);
}

void TestMedium::WriteFile(const wxString& relative, const std::string& content, int mode) const {
    const fs::path path = ToPath(m_folder + "/" + relative);
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of the statement, so the content is written before the
    // mode is set and the file can be run.
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, static_cast<fs::perms>(mode));
}

void TestMedium::Remove(const wxString& relative) const {
    fs::remove_all(ToPath(m_folder + "/" + relative));
}

// The folder lies beside the medium, not in it, so it is not part of what gets installed. One that
// already exists is no error.
wxString TestMedium::MakeFolder(const wxString& name) const {
    const wxString path = m_root + "/" + name;
    fs::create_directories(ToPath(path));
    return path;
}

WizardScript& WizardScript::Then(Step step) {
    m_steps.push_back(std::move(step));
    return *this;
}

// Moves the steps out, so a script starts once. Nothing runs yet: the first step waits for an
// event loop.
void WizardScript::Start() {
    auto steps = std::make_shared<std::vector<Step>>(std::move(m_steps));
    if (!steps->empty()) {
        wxTheApp->CallAfter([=] { RunStep(steps, 0, 0); });
    }
}

int RunOstrel() {
    auto& app = static_cast<OstrelApp&>(*wxTheApp);
    // The qualified call runs OstrelApp's own OnInit, even if the application object's class
    // overrides it.
    EXPECT_TRUE(app.OstrelApp::OnInit());

    // A main loop that never ends is the fault to catch; end the process
    // with a clear message rather than wait for the ctest timeout.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate ends the wait at once if the loop finished before the wait began, and
        // ignores spurious wakeups.
        if (!ended.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
            fprintf(stderr, "FAILED: the main loop did not end after the wizard closed\n");
            // Skips destructors and exit handlers, which should not run while the main thread is
            // still in its loop.
            std::_Exit(3);
        }
    });
    const int code = app.OnRun();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    // The thread uses this function's locals, so it has to end before they are destroyed.
    watchdog.join();
    EXPECT_TRUE(wxTopLevelWindows.IsEmpty()) << "a window outlived the main loop";
    return code;
}

wxWindow* WizardButton(wxWizard& wizard, int id) { return wizard.FindWindow(id); }

// Searches the current page alone: a control on another page gives null, as does a wizard without
// a page.
wxWindow* PageControl(wxWizard& wizard, int id) {
    wxWizardPage* page = wizard.GetCurrentPage();
    return page ? page->FindWindow(id) : nullptr;
}

// The event goes straight to the handlers, which would run for a disabled button too; hence the
// check that it is enabled.
void Click(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled()) << "pressed a disabled button: " << Utf8(button->GetLabel());
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Forward, agree, Forward leads from the first page to the last, the one without a next page.
void GoToDestination(wxWizard& wizard) {
    Click(WizardButton(wizard, wxID_FORWARD));
    Click(PageControl(wizard, OstrelLicense::kAgreeId));
    Click(WizardButton(wizard, wxID_FORWARD));
    ASSERT_NE(wizard.GetCurrentPage(), nullptr);
    ASSERT_EQ(wizard.GetCurrentPage()->GetNext(), nullptr) << "not on the last page";
}

void SetDestination(wxWizard& wizard, const wxString& path) {
    auto* field = dynamic_cast<wxTextCtrl*>(PageControl(wizard, OstrelLocation::kPathId));
    ASSERT_NE(field, nullptr);
    // SetValue sends the text event that typing would, so the page can react to the new path;
    // ChangeValue would send none.
    field->SetValue(path);
}

wxString PageLabel(wxWizard& wizard, int id) {
    wxWindow* label = PageControl(wizard, id);
    if (!label) return "<no label>";
    return label->IsShown() ? label->GetLabel() : wxString("<hidden>");
}

// Yields between tries so that the program's own events go on. After 60 seconds it fails the test
// and returns, and the caller continues.
void WaitFor(const std::function<bool()>& ready, const char* what) {
    const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
    while (!ready()) {
        if (wxGetLocalTimeMillis() > deadline) {
            ADD_FAILURE() << "still waiting for " << what;
            return;
        }
        wxYield();
        wxMilliSleep(5);
    }
}

void WaitForSpaceFigures(wxWizard& wizard) {
    // The lines show once figures are known.
    WaitFor([&] { return PageLabel(wizard, SpaceIndicator::kAvailableId) != "<hidden>"; },
            "the space figures");
}

// Does not follow links, so a dangling link exists too.
bool Exists(const wxString& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(ToPath(path), ignored));
}

// A file that cannot be opened reads as empty, so test Exists first where the difference matters.
std::string ReadFile(const wxString& path) {
    std::ifstream in(ToPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
