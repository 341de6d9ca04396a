"""Starts a desktop entry as a desktop's launcher does, through GIO with a
launch context (which names the entry and the started process in the
child's environment), writes the started process's id to PIDFILE, waits
for it and ends with its status. Each NAME=VALUE sets a variable of the
child's environment, each NAME alone removes one (the launcher itself
keeps its own: GIO tells the session bus of each launch).

    python3 desktop_launcher.py ENTRY.desktop [NAME=VALUE | NAME]... PIDFILE
"""

import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def main(entry, *settings):
    *settings, pid_file = settings
    info = Gio.DesktopAppInfo.new_from_filename(entry)
    if info is None:
        sys.exit(f"not a desktop entry: {entry}")
    context = Gio.AppLaunchContext()
    for setting in settings:
        name, is_set, value = setting.partition("=")
        if is_set:
            context.setenv(name, value)
        else:
            context.unsetenv(name)
    started = []
    info.launch_uris_as_manager([], context,
                                GLib.SpawnFlags.SEARCH_PATH | GLib.SpawnFlags.DO_NOT_REAP_CHILD,
                                None, None, lambda _info, pid, *_: started.append(pid), None)
    staged = pid_file + ".new"
    with open(staged, "w", encoding="ascii") as f:
        f.write(str(started[0]))
    os.replace(staged, pid_file)
    _, status = os.waitpid(started[0], 0)
    sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)


if __name__ == "__main__":
    main(*sys.argv[1:])
