"""Prints every launcher-entry Update signal on the session bus, one JSON
line each: {"sender", "path", "uri", "properties"}; first the line "ready",
once the bus routes them here.

    python3 launcher_entries.py
"""

import json

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def on_update(_bus, sender, path, _interface, _member, parameters):
    uri, properties = parameters.unpack()
    print(json.dumps({"sender": sender, "path": path, "uri": uri, "properties": properties}),
          flush=True)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.signal_subscribe(None, "com.canonical.Unity.LauncherEntry", "Update", None, None,
                         Gio.DBusSignalFlags.NONE, on_update)
    # Answered after the bus has taken the match rule sent before it.
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "GetId", None, None, Gio.DBusCallFlags.NONE, -1, None)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
