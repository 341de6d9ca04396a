#pragma once

// An installed copy of the probe medium (tests/data/e2e/medium's config.xml:
// "Probe App", menu folder "Probe Vendor/Tools") laid out as the wizard
// lays it out: its files, its SHA256SUMS and its menu entries, for the
// uninstaller's tests.

#include <string>

#include "fixtures.h"
#include "install/medium_list.h"
#include "install/shortcut_step.h"

namespace test_fixtures {

inline const char* const kProbeApp = "Probe App";

// Makes `destination`/Probe App and the menu entries in the menus
// XDG_DATA_HOME and XDG_DATA_DIRS name; returns the folder. A medium in
// several languages (`fixture` "languages") is installed under the names
// one of them gives.
inline fs::path InstallProbeCopy(const fs::path& destination, const char* fixture = "medium",
                                 const char* appName = kProbeApp,
                                 const char* shortcutPath = "Probe Vendor/Tools") {
    const fs::path folder = destination / fs::u8path(appName);
    WriteFile(folder / "config.xml",
              ReadFile(fs::path(OSTREL_TEST_DATA) / "e2e" / fixture / "config.xml"));
    WriteFile(folder / "Uninstall.exe", "#!/bin/sh\n", 0755);
    WriteFile(folder / "bin/probe", "probe program", 0755);
    WriteFile(folder / "data/readme.txt", "read me");
    WriteFile(folder / "deep/a/b/c.txt", "deep");
    fs::create_directories(folder / "empty/on the medium");
    std::string list;
    for (const char* path :
         {"Uninstall.exe", "bin/probe", "config.xml", "data/readme.txt", "deep/a/b/c.txt"}) {
        Sha256Digest digest{};
        EXPECT_FALSE(DigestFile(Wx(folder / path), digest));
        list += MediumListLine(digest, path);
    }
    WriteFile(folder / "SHA256SUMS", list);
    CopyFailures failures;
    PlaceShortcuts(WxFolder(folder), Wx(folder / "bin/probe"), wxString::FromUTF8(appName),
                   wxString::FromUTF8(shortcutPath), failures);
    EXPECT_TRUE(failures.empty());
    return folder;
}

}  // namespace test_fixtures
