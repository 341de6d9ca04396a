#pragma once

#include <wx/string.h>

#include "platform/error.h"

// Starting the installed program for the person at the screen, never with
// rights beyond their own: an installer that runs as root through sudo, or
// elevated on Windows, must not hand those rights to the program.

// Whether `program` can be started that way now. POSIX: only when this
// process runs with the rights of the person it runs for: not set-user-ID,
// and not on another user's behalf (sudo's SUDO_UID, pkexec's PKEXEC_UID
// naming someone else), and only a regular file this process may execute.
// Windows: the file is there, and when this process is elevated, the
// desktop's shell is there to start it.
bool CanStartAsPerson(const wxString& program);

// Starts `program` in its own folder, as its menu entry does, without
// waiting: on Windows, when this process is elevated, through the
// desktop's shell, which runs with the person's own rights (the shell then
// tells of a program that fails to start itself). The system's reason when
// it could not be started.
Error StartProgramAsPerson(const wxString& program);
