#pragma once

#include <string>

// The desktop entry a launcher knows this process by, as its desktop id
// (the entry's file name, "Setup.desktop"), or empty when it was not
// started from one. A desktop that starts an entry through GIO names the
// entry's file in GIO_LAUNCHED_DESKTOP_FILE and the process it started in
// GIO_LAUNCHED_DESKTOP_FILE_PID; both are inherited by all that process
// starts (a terminal's shells, and what is run in them), so the entry
// counts only when the process it started is this one (the medium's start
// script ends in the wizard) or this one's parent (the script waits for a
// copy of the wizard when the medium cannot run programs).
std::string LaunchedDesktopId(const char* file, const char* pid, long self, long parent);

// The same for this process, from its environment.
std::string LaunchedDesktopId();
