// The uninstaller's boxes over a real installed copy: the one question, the
// end box that names what stays, the refusals, and the person's language.

#include "app/translations.h"
#include "engine_fixtures.h"
#include "gui_harness.h"
#include "probe_installation.h"
#include "uninstall_app/uninstall_run.h"

using namespace engine_test;

namespace {

// The title of the boxes whenever config.xml can be read; the case without that file expects
// "Error" instead.
const char* const kCaption = "Probe Setup";

// A user's menus and an installed copy, in a folder of the test's own.
struct Installed {
    // The order matters: both variables must point into tmp before InstallProbeCopy runs, since
    // the tests look for the menu entries under tmp/home. They stay set as long as the object
    // lives, so RunUninstall sees the same menu folders as the installation did.
    Installed()
        : dataHome("XDG_DATA_HOME", (tmp / "home").string()),
          dataDirs("XDG_DATA_DIRS", (tmp / "share").string()),
          folder(InstallProbeCopy(tmp / "dest")) {}
    // Declared first because members are initialised in this order and the other three take their
    // paths from it. It is also destroyed last, after both environment guards.
    TempFolder tmp;
    ScopedEnv dataHome;
    ScopedEnv dataDirs;
    fs::path folder;
    wxString Shown() const { return Wx(folder); }
};

// The whole text of the English question; `folder` must be spelled as the box shows it, which is
// what Shown() gives.
wxString Question(const wxString& folder) {
    return "Remove Probe App from this computer?\n\nThe files installed in '" + folder +
           "' and the menu entries are removed. Files you added or changed there are kept.";
}

}  // namespace

TEST(Uninstaller, AsksOnceRemovesAndNamesWhatItKept) {
    Installed copy;
    // Two different reasons to stay: readme.txt was installed but its content has changed, while
    // notes.txt was never installed. The end box names both in one list.
    WriteFile(copy.folder / "data/readme.txt", "changed by the person");
    WriteFile(copy.folder / "notes.txt", "added by the person");
    int status = -1;
    // The boxes are expected in this order: the question, answered Yes, then the report. A further
    // box would fail the test.
    wxTEST_DIALOG(
        status = RunUninstall(WxFolder(copy.folder), {}),
        ExpectMessageBox(Question(copy.Shown()), kCaption, wxYES_NO | wxICON_QUESTION, wxYES),
        ExpectMessageBox("Probe App has been removed from this computer.\n\nThese "
                         "files were kept in '" +
                             copy.Shown() +
                             "', since they were added or changed after the "
                             "installation:\ndata/readme.txt\nnotes.txt",
                         kCaption, wxOK | wxICON_INFORMATION, wxOK));
    EXPECT_EQ(status, UninstallStatus::Kept);
    // The comparison is exact, so config.xml and SHA256SUMS must be gone too; data/ stays only
    // because readme.txt is still in it.
    EXPECT_EQ(TreeOf(copy.folder),
              (std::set<std::string>{"data/", "data/readme.txt", "notes.txt"}));
    // The menu folder goes even though files were kept in the installation's folder.
    EXPECT_FALSE(fs::exists(copy.tmp / "home/applications/Probe Vendor"));
}

TEST(Uninstaller, RemovesEverythingAndSaysSo) {
    Installed copy;
    int status = -1;
    wxTEST_DIALOG(
        status = RunUninstall(WxFolder(copy.folder), {}),
        ExpectMessageBox(Question(copy.Shown()), kCaption, wxYES_NO | wxICON_QUESTION, wxYES),
        ExpectMessageBox("Probe App has been removed from this computer.", kCaption,
                         wxOK | wxICON_INFORMATION, wxOK));
    EXPECT_EQ(status, UninstallStatus::Removed);
    // With nothing kept, the folder itself goes too, not just its contents.
    EXPECT_FALSE(fs::exists(copy.folder));
}

// No, or the close box: nothing goes.
TEST(Uninstaller, RemovesNothingWhenThePersonSaysNo) {
    Installed copy;
    const std::set<std::string> before = TreeOf(copy.folder);
    int status = -1;
    // Just one box is expected: after No there is no report.
    wxTEST_DIALOG(
        status = RunUninstall(WxFolder(copy.folder), {}),
        ExpectMessageBox(Question(copy.Shown()), kCaption, wxYES_NO | wxICON_QUESTION, wxNO));
    EXPECT_EQ(status, UninstallStatus::Declined);
    EXPECT_EQ(TreeOf(copy.folder), before);
    EXPECT_TRUE(fs::exists(copy.tmp / "home/applications/Probe Vendor/Tools/Uninstall.desktop"));
}

TEST(Uninstaller, RefusesWithABoxAndRemovesNothing) {
    const struct {
        const char* name;
        // Damages the copy in one way. The result can differ from copy.folder, which no longer
        // exists once the first case has renamed it.
        std::function<fs::path(const Installed&)> spoil;  // returns the folder to run in
        const char* caption;
        const char* text;  // %s: the folder
    } cases[] = {
        {"the medium's own folder",
         [](const Installed& c) {
             // Every file moves along, the list and config.xml included, so the folder's name
             // alone causes the refusal and the caption is still known.
             fs::rename(c.folder, c.tmp / "dest/medium");
             return c.tmp / "dest/medium";
         },
         kCaption,
         "The folder '%s' is not an installed copy of Probe App: an installation's folder is "
         "named after the application. Nothing was removed."},
        {"no list",
         [](const Installed& c) {
             fs::remove(c.folder / "SHA256SUMS");
             return c.folder;
         },
         kCaption,
         "The folder '%s' holds no usable list of the installed files (SHA256SUMS), so it cannot "
         "be told which files are the application's. Nothing was removed."},
        {"no config.xml",
         [](const Installed& c) {
             // The caption goes with this file, hence the plain "Error" as the title.
             fs::remove(c.folder / "config.xml");
             return c.folder;
         },
         "Error",
         "The folder '%s' holds no usable config.xml, so it cannot be told what was installed "
         "there. Nothing was removed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, as spoil changes it for good.
        Installed copy;
        const fs::path folder = c.spoil(copy);
        // Taken after spoil, so that the comparison below shows only what RunUninstall did.
        const std::set<std::string> before = TreeOf(folder);
        int status = -1;
        wxTEST_DIALOG(status = RunUninstall(WxFolder(folder), {}),
                      ExpectMessageBox(wxString::Format(c.text, Wx(folder)), c.caption,
                                       wxOK | wxICON_ERROR, wxOK));
        EXPECT_EQ(status, UninstallStatus::Refused);
        EXPECT_EQ(TreeOf(folder), before);
    }
}

// The question in the person's language, from the program's catalogues.
TEST(Uninstaller, AsksInThePersonsLanguage) {
    Installed copy;
    SetUpTranslations({"de"});
    int status = -1;
    // Just the opening sentence is compared, and the caption stays as configured in any language.
    // Answering No ends the run after this one box, with Declined.
    wxTEST_DIALOG(status = RunUninstall(WxFolder(copy.folder), {"de"}),
                  ExpectMessageBox(wxString::FromUTF8("Probe App von diesem Computer entfernen?"),
                                   kCaption, wxYES_NO | wxICON_QUESTION, wxNO)
                      .TextStartingWith());
    // The language is shared by the whole process; tests that run later expect English texts.
    SetUpTranslations({});
    EXPECT_EQ(status, UninstallStatus::Declined);
}
