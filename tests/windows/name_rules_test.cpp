/*
 * Feeds a table of AppName and ShortcutPath values to AppNameProblem and ShortcutPathProblem and
 * checks which ones they refuse. Both return a message that is empty when the value is acceptable,
 * so a row needs only the key, the value and the expected verdict.
 */
#include "config/config_value_rules.h"
#include "windows_fixtures.h"

// On Windows the wizard refuses AppName and ShortcutPath levels that no
// Windows volume takes, as it refuses values that escape their folders.
TEST(WindowsNameRules, AppNameAndShortcutLevels) {
    // Several rows sit just either side of a rule: CON and COM1 are refused while CONSOLE and
    // COM10 pass, and NUL.tar.gz fails on the part before its first dot. The 255 é characters take
    // 510 bytes in UTF-8 and still pass, so the length limit must not count UTF-8 bytes.
    const struct {
        const char* key;
        wxString value;
        bool refused;
    } cases[] = {
        {"AppName", "Tern Clock", false},
        {"AppName", wxString::FromUTF8("Tern Clock ü 日本"), false},
        {"AppName", "CONSOLE", false},
        {"AppName", "COM10", false},
        {"AppName", "CON", true},
        {"AppName", "con.txt", true},
        {"AppName", "Aux", true},
        {"AppName", "NUL.tar.gz", true},
        {"AppName", "COM1", true},
        {"AppName", "lpt9.log", true},
        {"AppName", "Tern: Clock", true},
        {"AppName", "Tern*", true},
        {"AppName", "Tern?", true},
        {"AppName", "Tern \"Clock\"", true},
        {"AppName", "<Tern>", true},
        {"AppName", "Tern|Clock", true},
        {"AppName", "Tern\tClock", true},
        {"AppName", "Tern Clock.", true},
        {"AppName", "Tern Clock ", true},
        {"AppName", wxString(255, wxUniChar(0xE9)), false},
        {"AppName", wxString(256, 'a'), true},
        {"ShortcutPath", "Tern Software\\Clocks", false},
        {"ShortcutPath", "Tern Software/./Clocks", false},
        {"ShortcutPath", "Tern Software/NUL", true},
        {"ShortcutPath", "PRN\\Clocks", true},
        {"ShortcutPath", "Tern Software\\Clocks.", true},
        {"ShortcutPath", "Tern Software\\a|b", true},
        {"ShortcutPath", "Tern Software\\" + wxString(256, 'b'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " \"" + c.value.utf8_string() + "\"");
        // The std::string makes this compare text, not pointers; a key other than AppName goes to
        // ShortcutPathProblem.
        const wxString problem = std::string(c.key) == "AppName" ? AppNameProblem(c.value)
                                                                 : ShortcutPathProblem(c.value);
        EXPECT_EQ(!problem.empty(), c.refused) << problem;
        if (c.refused) {
            EXPECT_TRUE(problem.StartsWith(c.key)) << problem;
        }
    }
}
