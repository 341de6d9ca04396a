#include <unistd.h>
#include <wx/utils.h>

#include <optional>
#include <string>

#include "gui_harness.h"

namespace {
// Finish into `destination`, a new folder beside the medium; the end box
// must be `expected`, then `failure` when there is one.
void InstallExpecting(const wxString& destination, const ExpectCompletedBox& expected,
                      const std::optional<ExpectMessageBox>& failure = std::nullopt) {
    WizardScript()
        .Then([&](wxWizard& wizard) {
            GoToDestination(wizard);
            SetDestination(wizard, destination);
            Click(WizardButton(wizard, wxID_FORWARD));
        })
        .Start();
    int code = -1;
    if (failure) {
        wxTEST_DIALOG(code = RunOstrel(), expected, *failure);
    } else {
        wxTEST_DIALOG(code = RunOstrel(), expected);
    }
    EXPECT_EQ(code, 0);
}

// The started program writes its path and working folder beside itself.
const char* const kReporter =
    "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$(pwd -P)\" > \"$(dirname \"$0\")/ran.tmp\"\n"
    "mv \"$(dirname \"$0\")/ran.tmp\" \"$(dirname \"$0\")/ran.txt\"\n";

std::string WaitForMarker(const wxString& path) {
    WaitFor([&] { return Exists(path); }, "the started program's marker");
    return ReadFile(path);
}
}  // namespace

// Ticked, the installed program starts in its own folder, as its menu
// entry starts it; '&' in the name is shown, not taken for a mnemonic.
TEST(CompletedBox, StartNowStartsTheInstalledProgramInItsFolder) {
    ConfigValues values;
    values.appName = "Tom & Jerry";
    TestMedium medium(values);
    medium.WriteFile(values.exePath, kReporter, 0755);
    const wxString destination = medium.MakeFolder("dest");
    const wxString installed = destination + "/Tom & Jerry";
    InstallExpecting(destination,
                     ExpectCompletedBox(CompletedText("Tom & Jerry", installed), values.caption,
                                        "&Start Tom && Jerry now", true));
    EXPECT_EQ(WaitForMarker(installed + "/bin/ran.txt"),
              (installed + "/bin/run me.sh\n" + installed + "/bin\n").utf8_string());
}

// The choice is offered only to a process that runs with the rights of
// the person it runs for, for a file it may run; otherwise the box has no
// check box and starts nothing.
TEST(CompletedBox, StartIsOfferedOnlyAsThePersonForARunnableProgram) {
    const std::string self = std::to_string(getuid());
    const std::string other = std::to_string(getuid() + 1);
    const struct {
        const char* name;
        std::optional<std::string> sudo;
        std::optional<std::string> pkexec;
        int mode;  // of the program; 0: no program on the medium
        bool offered;
    } cases[] = {
        {"as oneself", std::nullopt, std::nullopt, 0755, true},
        {"sudo by oneself", self, std::nullopt, 0755, true},
        {"sudo for another user", other, std::nullopt, 0755, false},
        {"pkexec for another user", std::nullopt, other, 0755, false},
        {"pkexec's user before sudo's", self, other, 0755, false},
        {"a user that is no number", "root", std::nullopt, 0755, false},
        {"a program one may not run", std::nullopt, std::nullopt, 0644, false},
        {"no program", std::nullopt, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMedium medium;
        const wxString program = medium.Values().exePath;
        if (c.mode) {
            medium.WriteFile(program, "#!/bin/sh\n", c.mode);
        } else {
            medium.Remove(program);
        }
        test_fixtures::ScopedEnv sudo("SUDO_UID", c.sudo);
        test_fixtures::ScopedEnv pkexec("PKEXEC_UID", c.pkexec);
        const wxString destination = medium.MakeFolder("dest");
        InstallExpecting(destination,
                         ExpectCompletedBox(CompletedText("Test App", destination + "/Test App"),
                                            medium.Values().caption,
                                            c.offered ? "&Start Test App now" : "", true));
    }
}

// A program that cannot start is named with the system's reason, as "Run
// from CD" names it; unticked, nothing is tried and no box follows.
TEST(CompletedBox, AProgramThatCannotStartIsNamedOnlyWhenChosen) {
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "ticked" : "unticked");
        TestMedium medium;
        // Runnable by its mode, but not a program: no "#!" line.
        medium.WriteFile(medium.Values().exePath, "not a program\n", 0755);
        const wxString destination = medium.MakeFolder("dest");
        const wxString installed = destination + "/Test App";
        const ExpectCompletedBox box(CompletedText("Test App", installed), medium.Values().caption,
                                     "&Start Test App now", start);
        if (start) {
            InstallExpecting(destination, box,
                             ExpectMessageBox("The program could not be started.\n" + installed +
                                                  "/bin/run me.sh: " + strerror(ENOEXEC),
                                              "Error", wxOK | wxICON_ERROR, wxOK));
        } else {
            InstallExpecting(destination, box);
        }
    }
}
