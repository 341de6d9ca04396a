#include "freedesktop/launched_entry.h"

#include <gtest/gtest.h>

// The desktop id the launcher's progress is sent for: the entry counts only
// for the process the desktop started or that process's child, since every
// program started from a terminal inherits the terminal's own entry.
TEST(LaunchedEntry, CountsOnlyForTheStartedProcessOrItsChild) {
    const long self = 4321;
    const long parent = 4000;
    const struct {
        const char* file;
        const char* pid;
        const char* id;
    } cases[] = {
        {"/media/cdrom/Setup.desktop", "4321", "Setup.desktop"},  // the script execs the wizard
        {"/media/cdrom/Setup.desktop", "4000", "Setup.desktop"},  // the script waits for it
        {"/usr/share/applications/org.gnome.Terminal.desktop", "17", ""},  // a terminal's
        {"/media/cdrom/Setup.desktop", nullptr, ""},  // who was started is not known
        {"/media/cdrom/Setup.desktop", "", ""},
        {"/media/cdrom/Setup.desktop", "4321x", ""},
        {"/media/cdrom/Setup.desktop", "-4321", ""},
        {"/media/cdrom/Setup.desktop", "99999999999999999999999", ""},
        {nullptr, "4321", ""},
        {"Setup.desktop", "4321", "Setup.desktop"},
        {"/media/cdrom/Setup", "4321", ""},  // not a desktop entry
        {"/media/cdrom/.desktop", "4321", ""},
        {"/media/cdrom/", "4321", ""},
        {"/media/cd\nrom/Set\tup.desktop", "4321", ""},
        {"/media/Ünïcode/Инсталляция.desktop", "4321", "Инсталляция.desktop"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LaunchedDesktopId(c.file, c.pid, self, parent), c.id)
            << (c.file ? c.file : "(unset)") << " " << (c.pid ? c.pid : "(unset)");
    }
}
