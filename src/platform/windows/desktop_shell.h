#pragma once

#include <string>

// Starting a program through the desktop's shell (Explorer), so that it
// runs with the shell's rights, the person's own, whatever this process's
// are: the shell's desktop window, reached through the shell windows'
// list, hands out the shell's automation object, whose ShellExecute runs
// inside the shell's process. COM must be initialised on the calling
// thread (the framework's start-up does it).

// Whether this process runs with administrator rights that the person's
// desktop does not have (an elevated token). A token that cannot be read
// counts as elevated.
bool RunsElevated();

// Whether the desktop's shell can be reached to start a program.
bool DesktopShellReachable();

// Starts `program` in `folder` through the desktop's shell; the HRESULT of
// the step that failed, S_OK once the shell took it.
long StartThroughDesktopShell(const std::wstring& program, const std::wstring& folder);
