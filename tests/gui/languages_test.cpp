// The wizard in every language it ships: each page's controls get at least
// the size their texts need, and each page is saved as a picture for a
// person to look at (OSTREL_SCREENSHOTS, else "screenshots" in the working
// folder: build/tests when run through ctest).

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/stattext.h>

#include <cstdlib>

#include "app/translations.h"
#include "engine_fixtures.h"
#include "gui_harness.h"
#include "pages/ostrel_license.h"
#include "pages/space_indicator.h"

namespace {

std::filesystem::path ToFsPath(const wxString& path) {
    return std::filesystem::u8path(path.utf8_string());
}

wxString ScreenshotFolder() {
    const char* folder = std::getenv("OSTREL_SCREENSHOTS");
    return folder ? wxString::FromUTF8(folder) : wxGetCwd() + "/screenshots";
}

// Every control of the wizard that shows a text of its own: the page's
// buttons and labels and the wizard's buttons.
void CollectControls(wxWindow* window, std::vector<wxWindow*>& controls) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown()) continue;
        if (dynamic_cast<wxButton*>(child) || dynamic_cast<wxStaticText*>(child)) {
            controls.push_back(child);
        }
        CollectControls(child, controls);
    }
}

void CheckFits(wxWizard& wizard, const wxString& page) {
    wizard.Update();
    wxYield();
    std::vector<wxWindow*> controls;
    CollectControls(&wizard, controls);
    EXPECT_FALSE(controls.empty());
    for (wxWindow* control : controls) {
        const wxSize best = control->GetBestSize();
        const wxSize shown = control->GetSize();
        EXPECT_GE(shown.x, best.x)
            << page << ": \"" << control->GetLabel().utf8_string() << "\" is cut off";
        EXPECT_GE(shown.y, best.y)
            << page << ": \"" << control->GetLabel().utf8_string() << "\" is cut off";
        // Inside the wizard, not pushed past its edge.
        const wxRect inWizard(wizard.ScreenToClient(control->GetScreenPosition()), shown);
        EXPECT_TRUE(wxRect(wizard.GetClientSize()).Contains(inWizard))
            << page << ": \"" << control->GetLabel().utf8_string() << "\" lies outside";
    }
}

// Drawn by GTK into a picture of its own, so that what is saved is the
// wizard as it is now, whatever the X server has painted so far. Buttons
// fade between states over a fraction of a second unless animations are
// off; with them off, a picture shows each button's state at once.
void SaveScreenshot(wxWizard& wizard, const wxString& folder, const wxString& page) {
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    wizard.Layout();
    // The page just shown gets its size on GTK's next frame; the size is
    // given now instead of waiting for that frame.
    GtkWidget* widget = static_cast<GtkWidget*>(wizard.GetHandle());
    gtk_widget_queue_resize(widget);
    gtk_container_check_resize(GTK_CONTAINER(widget));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    GtkWidget* shown = static_cast<GtkWidget*>(wizard.GetCurrentPage()->GetHandle());
    ASSERT_TRUE(gtk_widget_get_mapped(shown)) << page;
    ASSERT_GT(gtk_widget_get_allocated_width(shown), 1) << page;

    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* drawing = cairo_create(picture);
    gtk_widget_draw(widget, drawing);
    cairo_destroy(drawing);
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    const wxString path = folder + "/" + page + ".png";
    EXPECT_EQ(cairo_surface_write_to_png(picture, path.utf8_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(picture);
}

wxString LongPublisherText() {
    wxString text;
    while (text.length() < 400) text += "Welcome to the whole suite of tools for this computer. ";
    return text.Left(400);
}

// Sets the desktop's language for one run of the wizard.
class DesktopLanguage {
  public:
    explicit DesktopLanguage(const wxString& language)
        : m_language("LC_ALL", (language + ".UTF-8").utf8_string()) {}
    ~DesktopLanguage() {
        // Back to the texts as written, for the tests that follow.
        SetUpTranslations({});
    }

  private:
    test_fixtures::ScopedEnv m_language;
};

}  // namespace

TEST(Languages, EveryPageFitsItsTextsInEveryLanguage) {
    // Taken before the medium becomes the working folder.
    const wxString screenshots = ScreenshotFolder();
    std::vector<wxString> languages = CatalogueLanguages();
    ASSERT_GE(languages.size(), 22u);
    languages.insert(languages.begin(), "en");
    for (const wxString& language : languages) {
        SCOPED_TRACE(language.utf8_string());
        const DesktopLanguage desktop(language);
        const wxString shots = screenshots + "/" + language;
        // The publisher's texts beside ours: 400 characters without a break.
        ConfigValues values;
        values.welcome = values.location = LongPublisherText();
        TestMedium medium(values);
        // Larger than the small volume below, whose shortfall line is laid
        // out too.
        medium.WriteFile("data/big.bin", std::string(2000000, 'x'));
        engine_test::SmallTmpfs small(ToFsPath(medium.Root()) / "small", "1m");
        WizardScript()
            .Then([&](wxWizard& wizard) {
                // The wizard really speaks the language (English aside).
                if (language != "en") {
                    EXPECT_NE(WizardButton(wizard, wxID_FORWARD)->GetLabel(), "&Next >");
                }
                CheckFits(wizard, "welcome");
                SaveScreenshot(wizard, shots, "1-welcome");
                Click(WizardButton(wizard, wxID_FORWARD));
            })
            .Then([&](wxWizard& wizard) {
                CheckFits(wizard, "licence");
                SaveScreenshot(wizard, shots, "2-licence");
                Click(PageControl(wizard, OstrelLicense::kAgreeId));
                Click(WizardButton(wizard, wxID_FORWARD));
            })
            .Then([&](wxWizard& wizard) {
                // With its figures, which come later than the page.
                WaitForSpaceFigures(wizard);
                CheckFits(wizard, "destination");
                SaveScreenshot(wizard, shots, "3-destination");
                if (small.mounted()) {
                    SetDestination(wizard, medium.Root() + "/small");
                    WaitFor(
                        [&] { return PageLabel(wizard, SpaceIndicator::kShortId) != "<hidden>"; },
                        "the shortfall line");
                    EXPECT_FALSE(WizardButton(wizard, wxID_FORWARD)->IsEnabled());
                    CheckFits(wizard, "destination, too little space");
                    SaveScreenshot(wizard, shots, "4-destination-short");
                }
                Click(WizardButton(wizard, wxID_CANCEL));
            })
            .Start();
        EXPECT_EQ(RunOstrel(), 0);
        EXPECT_TRUE(RecordingLog::Take().empty());
    }
}

// The catalogues are read from inside the program: the first language the
// desktop asks for that Ostrel has, regional variants falling back, English
// as the texts are written; counts take each language's plural forms.
TEST(Languages, CataloguesComeFromInsideTheProgram) {
    const struct {
        std::vector<wxString> candidates;
        const char* chosen;
        const char* agree;
    } cases[] = {
        {{"de_AT", "de"}, "de", "Zu&stimmen"},
        {{"eo", "zh_TW", "zh"}, "zh_TW", "同意(&A)"},
        {{"zh_HK", "zh"}, "zh", "同意(&A)"},
        {{"en_US", "en", "de"}, "", "&Agree"},
        {{"eo"}, "", "&Agree"},
        {{}, "", "&Agree"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetUpTranslations(c.candidates), c.chosen);
        EXPECT_EQ(wxGetTranslation("&Agree").utf8_string(), c.agree) << c.chosen;
    }

    // The toolkit's own texts come along with Ostrel's.
    SetUpTranslations({"ja"});
    EXPECT_EQ(wxGetTranslation("&Next >").utf8_string(), "次へ (&N) >");

    // Russian has three forms: 1, 2-4 and 5-20 (and 21 is "one" again).
    SetUpTranslations({"ru"});
    const struct {
        int count;
        const char* text;
    } forms[] = {{1, "Не удалось скопировать 1 файл:"},
                 {3, "Не удалось скопировать 3 файла:"},
                 {5, "Не удалось скопировать 5 файлов:"},
                 {21, "Не удалось скопировать 21 файл:"}};
    for (const auto& f : forms) {
        const wxString text = wxString::Format(
            wxPLURAL("%d file could not be copied:", "%d files could not be copied:", f.count),
            f.count);
        EXPECT_EQ(text.utf8_string(), f.text);
    }
    SetUpTranslations({});
    EXPECT_EQ(wxGetTranslation("&Next >"), "&Next >");
}
