"""The copy's progress on the launcher's icon: started from a desktop entry
as a desktop's launcher starts it (through GIO, which names the entry and
the started process), the program sends the launcher-entry Update signal
on the session bus, read here by a subscriber of its own: the entry's
desktop id, the progress rising within 0..1, "urgent" while a question
waits, and the progress taken off at the end however the copy ends. Not
started from an entry, it sends nothing; without a bus, or with one that
never answers, the installation goes on as ever; without an address, the
user's bus socket in XDG_RUNTIME_DIR is the bus. The slow medium is the
FUSE one of the fault tests (root)."""

import json
import os
import queue
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

import pytest

from conftest import CAPTION, opening
from test_faults import (APP, COPYING, LARGE, close_end_box, finish_into, fuse_medium,  # noqa: F401
                         press, written_aside)

HERE = Path(__file__).parent
ENTRY_ID = "Setup.desktop"
# The end box of a complete installation is named after the caption; its
# first paragraph is the sentence that it is complete.
COMPLETED = (CAPTION, "The installation has been successfully completed.")
CANCELLED = ("Information", "The installation was cancelled. Nothing was installed.")


class Updates:
    """The Update signals on the session bus, in the order the bus routed them."""

    def __init__(self, env):
        self.proc = subprocess.Popen([sys.executable, str(HERE / "launcher_entries.py")], env=env,
                                     stdout=subprocess.PIPE, text=True)
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        assert self._lines.get(timeout=30) == "ready"
        self.seen = []

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line.rstrip("\n"))

    def until(self, wanted, what, timeout=120):
        """Takes signals until one for which `wanted` holds; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                update = json.loads(self._lines.get(timeout=max(0.0, deadline - time.monotonic())))
            except queue.Empty:
                raise AssertionError(f"no update with {what} within {timeout} s; seen: {self.seen}")
            self.seen.append(update)
            if wanted(update):
                return update

    def stop(self):
        self.proc.kill()
        self.proc.wait(timeout=10)


@pytest.fixture
def updates(user):
    watched = Updates(user.env)
    yield watched
    watched.stop()


def desktop_entry(folder, medium_path):
    """An entry named as the medium's, that starts the program in the medium
    as the medium's own start script does."""
    folder.mkdir(parents=True, exist_ok=True)
    entry = folder / ENTRY_ID

    def quoted(text):
        for c in '\\"`$':
            text = text.replace(c, "\\" + c)
        return '"' + text.replace("%", "%%").replace("\\", "\\\\") + '"'

    entry.write_text("[Desktop Entry]\nType=Application\nName=Setup\n"
                     f"Exec={quoted(os.environ['OSTREL_BIN'])}\nPath={medium_path}\n",
                     encoding="utf-8")
    return entry


def launcher(entry, *settings):
    """Starts `entry` as a desktop does, with the environment `settings`
    (NAME=VALUE, or NAME to remove one) for the program alone."""
    return [sys.executable, str(HERE / "desktop_launcher.py"), str(entry), *settings]


def hidden(update):
    return not update["properties"]["progress-visible"]


def assert_shown_then_taken_off(seen):
    """The whole story of one installation's icon, from its first signal to
    the one that takes the progress off."""
    assert {u["uri"] for u in seen} == {f"application://{ENTRY_ID}"}, seen
    assert len({(u["sender"], u["path"]) for u in seen}) == 1, seen
    assert seen[0]["path"].startswith("/com/canonical/unity/launcherentry/"), seen[0]
    assert seen[0]["properties"] == {"progress": 0.0, "progress-visible": True, "urgent": False}
    shown = [u["properties"]["progress"] for u in seen[:-1]]
    assert all(not hidden(u) for u in seen[:-1]) and hidden(seen[-1]), seen
    assert shown == sorted(shown) and 0.0 <= shown[0] and shown[-1] <= 1.0, shown
    assert any(0.0 < p < 1.0 for p in shown), shown
    # A signal only for what changed: never the same twice in a row.
    assert all(a["properties"] != b["properties"] for a, b in zip(seen, seen[1:])), seen


@pytest.mark.parametrize("end", ["completed", "cancelled"])
def test_the_launcher_icon_shows_the_copy_until_it_ends(end, fuse_medium, medium, updates, user,
                                                         ostrel, tmp_path):
    # First a start that was not from an entry, though it inherits one, as
    # what is run in a terminal inherits the terminal's: nothing is sent,
    # so every signal read below is the launched run's.
    plain_destination = tmp_path / "plain"
    plain_destination.mkdir()
    env = dict(user.env, GIO_LAUNCHED_DESKTOP_FILE="/usr/share/applications/terminal.desktop",
               GIO_LAUNCHED_DESKTOP_FILE_PID="1")
    plain = ostrel(medium(name="plain medium"), env)
    wizard = plain.window(CAPTION)
    finish_into(plain, wizard, plain_destination)
    assert opening(close_end_box(plain, {wizard})) == COMPLETED
    assert plain.exit_status() == 0

    m = fuse_medium(LARGE)
    m.rules({"*delay": 0.02})  # a slow drive: the copy takes many seconds
    destination = tmp_path / "dest"
    destination.mkdir()
    run = ostrel(m.path, user.env, launcher=launcher(desktop_entry(tmp_path / "menu", m.path)))
    wizard = run.window(CAPTION)
    finish_into(run, wizard, destination)
    progress = run.window(COPYING)
    deadline = time.monotonic() + 120
    while written_aside(destination) < len(LARGE) // 2 and time.monotonic() < deadline:
        time.sleep(0.05)
    # The drive stops answering half-way: the icon shows a part done,
    # however loaded the machine.
    m.rules({"*delay": 0.02, "*hold": True})
    updates.until(lambda u: 0.0 < u["properties"].get("progress", 0.0) < 1.0, "a part done")
    if end == "cancelled":
        press(run, "Cancel")
        question = run.window(CAPTION, exclude={wizard})
        updates.until(lambda u: u["properties"]["urgent"], "urgent while the question is up")
        m.rules({})
        run.keys(question, "alt+y")
        exclude, message, status = {wizard, question}, CANCELLED, 1
    else:
        m.rules({})
        exclude, message, status = {wizard, progress}, COMPLETED, 0
    updates.until(hidden, "the progress taken off")
    assert opening(close_end_box(run, exclude)) == message
    assert run.exit_status() == status

    seen = updates.seen
    assert_shown_then_taken_off(seen)
    urgent = [u["properties"]["urgent"] for u in seen]
    if end == "cancelled":
        # Urgent while the question was up, and no more after it.
        assert True in urgent and not urgent[-1], urgent
        assert not (destination / APP).exists()
    else:
        assert True not in urgent, urgent
        assert (destination / APP / "payload/0/file0").read_bytes() == LARGE["payload/0/file0"]


class SilentBus:
    """A socket where a bus should be that takes connections and never
    answers them."""

    def __init__(self, path):
        self.accepted = 0
        self._server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._server.bind(str(path))
        self._server.listen(8)
        self._kept = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self._server.accept()
            except OSError:
                return
            self._kept.append(connection)
            self.accepted += 1

    def close(self):
        self._server.close()
        for connection in self._kept:
            connection.close()


def accessibility_bus():
    from gi.repository import Gio

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                          None, Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


@pytest.mark.parametrize("bus", ["none", "silent"])
def test_without_a_bus_that_answers_the_installation_goes_on(bus, medium, user, ostrel, tmp_path):
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    # The accessibility bus named outright, as the session bus would name it.
    settings = [f"XDG_RUNTIME_DIR={runtime}", f"AT_SPI_BUS_ADDRESS={accessibility_bus()}",
                "DBUS_SESSION_BUS_ADDRESS"]
    silent = None
    if bus == "silent":
        silent = SilentBus(runtime / "bus")
        settings.append(f"DBUS_SESSION_BUS_ADDRESS=unix:path={runtime / 'bus'}")
    m = medium()
    destination = tmp_path / "dest"
    destination.mkdir()
    try:
        run = ostrel(m, user.env, launcher=launcher(desktop_entry(tmp_path / "menu", m), *settings))
        wizard = run.window(CAPTION)
        finish_into(run, wizard, destination)
        run.window(CAPTION, exclude={wizard})
        assert opening(run.message()) == COMPLETED
        if silent:
            # It did go to the bus, and did not wait for it.
            deadline = time.monotonic() + 30
            while not silent.accepted and time.monotonic() < deadline:
                time.sleep(0.05)
            assert silent.accepted >= 1
        assert opening(close_end_box(run, {wizard})) == COMPLETED
        assert run.exit_status() == 0
        assert (destination / APP / "data/readme.txt").read_bytes() == (
            m / "data/readme.txt").read_bytes()
    finally:
        if silent:
            silent.close()


def test_without_an_address_the_users_bus_socket_is_used(fuse_medium, user, ostrel, tmp_path):
    """No DBUS_SESSION_BUS_ADDRESS, as under systemd's user session: the bus
    is the socket "bus" in XDG_RUNTIME_DIR."""
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    address = f"unix:path={runtime / 'bus'}"
    daemon = subprocess.run(["dbus-daemon", "--session", f"--address={address}", "--fork",
                             "--print-pid=1"], capture_output=True, text=True, check=True)
    watched = None
    try:
        watched = Updates(dict(user.env, DBUS_SESSION_BUS_ADDRESS=address))
        m = fuse_medium()
        destination = tmp_path / "dest"
        destination.mkdir()
        run = ostrel(m.path, user.env, launcher=launcher(
            desktop_entry(tmp_path / "menu", m.path), f"XDG_RUNTIME_DIR={runtime}",
            f"AT_SPI_BUS_ADDRESS={accessibility_bus()}", "DBUS_SESSION_BUS_ADDRESS"))
        wizard = run.window(CAPTION)
        # The copy waits for the drive until the icon shows it: a copy that
        # ends before the bus is reached shows nothing.
        m.rules({"*hold": True})
        finish_into(run, wizard, destination)
        watched.until(lambda u: not hidden(u), "the progress shown")
        m.rules({})
        watched.until(hidden, "the progress taken off")
        assert opening(close_end_box(run, {wizard})) == COMPLETED
        assert run.exit_status() == 0
        assert {u["uri"] for u in watched.seen} == {f"application://{ENTRY_ID}"}, watched.seen
        assert not hidden(watched.seen[0]), watched.seen
    finally:
        if watched:
            watched.stop()
        os.kill(int(daemon.stdout.split()[0]), 15)
