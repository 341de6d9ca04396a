"""Runs the built ostrel as a person would: in a copy of a fixture medium,
on the X server named by DISPLAY, driven by keyboard through xdotool. What a
message box says is read through the accessibility bus (AT-SPI), on a private
session bus that the tests start."""

import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import pytest

from x11 import ask_to_close, on_keymap

DATA = Path(os.environ.get("OSTREL_TEST_DATA", Path(__file__).parents[1] / "data")) / "e2e"
ROOT = Path(os.environ.get("OSTREL_ROOT", Path(__file__).parents[2]))
SHOTS = Path.cwd() / "e2e-screenshots"

CAPTION = "Probe Setup"  # the fixture medium's Caption

# A command that runs the program in another userland (scripts/lib/in-root
# with its root), or nothing: the program is started as its own process
# either way.
RUN_IN = shlex.split(os.environ.get("OSTREL_RUN_IN", ""))

# Generous: the first start of a GTK program on a cold machine is slow.
WINDOW_TIMEOUT = 30.0
EXIT_TIMEOUT = 30.0
# Typing: how often a text is typed before the test gives up, and how long
# it may take to show before it counts as typed wrong.
TYPE_ATTEMPTS = 3
READ_BACK_TIMEOUT = 15.0


def xdotool(*args, timeout=10.0, check=True):
    done = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
    if check and done.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(args)} failed: {done.stderr.strip()}")
    return done.stdout


def visible_windows(pid):
    """Names of the mapped top-level windows that process `pid` owns, by id."""
    out = xdotool("search", "--onlyvisible", "--pid", str(pid), check=False)
    windows = {}
    for wid in out.split():
        name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True)
        if name.returncode == 0:
            windows[wid] = name.stdout.rstrip("\n")
    return windows


class Ostrel:
    """One run of the program, watched from its start to its end."""

    def __init__(self, medium, env, args=(), program=None, launcher=None):
        """`program`: another program than the wizard (the uninstaller, say).
        `launcher`: a command that starts the program as a child of its own,
        writes the child's process id to the file named by its last argument
        and ends with the child's status (a desktop's launcher, say)."""
        self.medium = medium
        # A file, not a pipe: a pipe nobody reads would stall a chatty program.
        self._output = tempfile.TemporaryFile()
        self._pid_file = None
        program = program or os.environ["OSTREL_BIN"]
        command = [*RUN_IN, str(program), *args]
        if launcher:
            self._pid_file = Path(tempfile.mkdtemp()) / "pid"
            command = [*launcher, str(self._pid_file)]
        self.proc = subprocess.Popen(command, cwd=medium, env=env, stdout=self._output,
                                     stderr=subprocess.STDOUT)
        self._pid = None if launcher else self.proc.pid
        self.seen = []  # window names in the order they first appeared
        self._known = set()
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._watcher = threading.Thread(target=self._watch, daemon=True)
        self._watcher.start()

    @property
    def pid(self):
        """The program's process id; 0 while a launcher has not named it."""
        if self._pid is None:
            try:
                self._pid = int(self._pid_file.read_text())
            except (OSError, ValueError):
                return 0
        return self._pid

    def _windows(self):
        current = visible_windows(self.pid) if self.pid else {}
        with self._lock:
            for wid, name in current.items():
                if (wid, name) not in self._known:
                    self._known.add((wid, name))
                    self.seen.append(name)
        return current

    def windows_named(self, name):
        """Every window titled `name` seen so far, by id."""
        with self._lock:
            return {wid for wid, seen in self._known if seen == name}

    def _watch(self):
        while not self._stop.is_set() and self.proc.poll() is None:
            try:
                self._windows()
            except subprocess.SubprocessError:
                pass
            time.sleep(0.05)

    def window(self, name, exclude=(), timeout=WINDOW_TIMEOUT):
        """Waits for a visible window titled exactly `name`, other than those
        in `exclude` (a message box may share the wizard's title)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for wid, title in self._windows().items():
                if title == name and wid not in exclude:
                    return wid
            if self.proc.poll() is not None:
                raise AssertionError(f"ostrel ended with {self.proc.returncode} before a window "
                                     f"named {name!r} appeared; seen: {self.seen}; "
                                     f"output: {self.output()}")
            time.sleep(0.1)
        raise AssertionError(f"no window named {name!r} within {timeout} s; seen: {self.seen}")

    def _accessible_app(self):
        from gi.repository import Atspi

        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def button(self, label, enabled=True, timeout=WINDOW_TIMEOUT):
        """Waits until a button labelled `label` is on screen, enabled or not.
        GTK runs a button's action 250 ms after its key, so the next key must
        wait for what the last one did."""
        from gi.repository import Atspi, GLib

        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                app = self._accessible_app()
                for found in _descendants(app, Atspi.Role.PUSH_BUTTON) if app else ():
                    states = found.get_state_set()
                    if (found.get_name() == label and states.contains(Atspi.StateType.SHOWING)
                            and states.contains(Atspi.StateType.SENSITIVE) == enabled):
                        return
            except GLib.Error:
                pass  # a widget went away while it was read: look again
            time.sleep(0.05)
        raise AssertionError(f"no {'enabled' if enabled else 'disabled'} button {label!r} "
                             f"within {timeout} s; seen: {self.seen}")

    def labels(self):
        """The texts of every label the program shows."""
        from gi.repository import Atspi

        app = self._accessible_app()
        return [] if app is None else [
            label.get_name() for label in _descendants(app, Atspi.Role.LABEL)
            if label.get_state_set().contains(Atspi.StateType.SHOWING)]

    def check_boxes(self):
        """(name, ticked) of every check box the program shows."""
        from gi.repository import Atspi

        app = self._accessible_app()
        return [] if app is None else [
            (box.get_name(), box.get_state_set().contains(Atspi.StateType.CHECKED))
            for box in _descendants(app, Atspi.Role.CHECK_BOX)
            if box.get_state_set().contains(Atspi.StateType.SHOWING)]

    def message(self, timeout=WINDOW_TIMEOUT):
        """The message box on screen, as (kind, text): GTK names an alert
        after its icon ("Error", "Question", "Information")."""
        from gi.repository import Atspi, GLib

        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                app = self._accessible_app()
                for j in range(app.get_child_count() if app else 0):
                    box = app.get_child_at_index(j)
                    if (box.get_role() == Atspi.Role.ALERT
                            and box.get_state_set().contains(Atspi.StateType.SHOWING)):
                        labels = [t for t in _label_texts(box) if t]
                        return box.get_name(), "\n".join(labels)
            except GLib.Error:
                pass
            time.sleep(0.1)
        raise AssertionError(f"no message box within {timeout} s; seen: {self.seen}")

    def gone(self, wid, timeout=WINDOW_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None or wid not in visible_windows(self.pid):
                return
            time.sleep(0.1)
        raise AssertionError(f"window {wid} still shown after {timeout} s")

    def keys(self, wid, *keys):
        """Gives `wid` the keyboard focus and presses `keys` one after another."""
        xdotool("windowfocus", "--sync", wid)
        for key in keys:
            xdotool("key", "--delay", "60", key)

    def close(self, wid):
        """Asks the window to close, as a window manager does for its close box."""
        ask_to_close(wid)

    def field_text(self):
        """The text of the focused text field, read over the accessibility
        bus; None while no field has the focus."""
        from gi.repository import Atspi, GLib

        try:
            app = self._accessible_app()
            for role in (Atspi.Role.TEXT, Atspi.Role.ENTRY):
                for field in _descendants(app, role) if app else ():
                    if field.get_state_set().contains(Atspi.StateType.FOCUSED):
                        return field.get_text(0, -1)
        except GLib.Error:
            pass  # a widget went away while it was read
        return None

    def focused(self):
        """(role, name) of the widget that has the keyboard focus, read over
        the accessibility bus; None while none has it."""
        from gi.repository import Atspi, GLib

        try:
            app = self._accessible_app()
            for found in _all_descendants(app) if app else ():
                states = found.get_state_set()
                if states.contains(Atspi.StateType.FOCUSED):
                    return found.get_role_name(), found.get_name()
        except GLib.Error:
            pass  # a widget went away while it was read
        return None

    def focus_becomes(self, want, timeout=READ_BACK_TIMEOUT):
        """Waits until the focus is on `want` (role, name); fails with where
        it is instead."""
        deadline = time.monotonic() + timeout
        got = self.focused()
        while got != want and time.monotonic() < deadline:
            time.sleep(0.05)
            got = self.focused()
        assert got == want, f"the focus is on {got}, not on {want}"

    def focus_leaves(self, was, timeout=READ_BACK_TIMEOUT):
        """Waits until the focus is no longer on `was` (role, name)."""
        deadline = time.monotonic() + timeout
        while self.focused() == was:
            if time.monotonic() > deadline:
                raise AssertionError(f"the focus stayed on {was}")
            time.sleep(0.05)

    def click_into_field(self, timeout=WINDOW_TIMEOUT):
        """Clicks into the page's text field with the pointer, as a person
        does before typing: the page gives its forward button the focus."""
        from gi.repository import Atspi, GLib

        deadline = time.monotonic() + timeout
        while self.field_text() is None:
            if time.monotonic() > deadline:
                raise AssertionError(f"no text field took the focus; it is on {self.focused()}")
            try:
                app = self._accessible_app()
                for role in (Atspi.Role.TEXT, Atspi.Role.ENTRY):
                    for field in _descendants(app, role) if app else ():
                        states = field.get_state_set()
                        if (states.contains(Atspi.StateType.SHOWING)
                                and states.contains(Atspi.StateType.EDITABLE)):
                            box = field.get_extents(Atspi.CoordType.SCREEN)
                            xdotool("mousemove", str(box.x + box.width // 2),
                                    str(box.y + box.height // 2), "click", "1")
            except GLib.Error:
                pass
            time.sleep(0.2)

    def type(self, wid, text):
        """Types `text` over the content of the text field of `wid`, clicked
        into first, reads it back and types it again while it differs, a bounded number of
        times. A character the keymap lacks is entered as a person does on
        any keyboard (Ctrl+Shift+U, its code, space: GTK's own input
        method): remapping a key for it races with the program's copy of
        the keymap, which then drops the character."""
        got = None
        for _ in range(TYPE_ATTEMPTS):
            xdotool("windowfocus", "--sync", wid)
            self.click_into_field()
            xdotool("key", "ctrl+a")
            _type_keys(text)
            got = self._read_back(text)
            if got == text:
                return
        raise AssertionError(f"typed {text!r} {TYPE_ATTEMPTS} times, the field reads {got!r}")

    def _read_back(self, text):
        """The field's text once it equals `text`, or once it has stopped
        changing (a key was lost, or one too many arrived)."""
        deadline = time.monotonic() + READ_BACK_TIMEOUT
        got = self.field_text()
        while got != text and time.monotonic() < deadline:
            time.sleep(0.05)
            got = self.field_text()
        while got != text:  # settled: the same text twice, a second apart
            time.sleep(1.0)
            again = self.field_text()
            if again == got:
                break
            got = again
        return got

    def exit_status(self, timeout=EXIT_TIMEOUT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"ostrel still running after {timeout} s; windows now: "
                                 f"{visible_windows(self.pid)}; seen: {self.seen}")

    def output(self):
        self._output.seek(0)
        return self._output.read().decode("utf-8", "replace")

    def stop(self):
        self._stop.set()
        if self.proc.poll() is None:
            if self.pid and self.pid != self.proc.pid:
                try:
                    os.kill(self.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self.proc.kill()
            self.proc.wait(timeout=10)
        self._watcher.join(timeout=5)
        self._output.close()


def _type_keys(text):
    typable = on_keymap(text)
    pending = ""
    for char in text:
        if char in typable:
            pending += char
            continue
        if pending:
            xdotool("type", "--delay", "40", pending, timeout=60.0)
            pending = ""
        xdotool("key", "--delay", "60", "ctrl+shift+u", *f"{ord(char):x}", "space")
    if pending:
        xdotool("type", "--delay", "40", pending, timeout=60.0)


def _descendants(accessible, role):
    if accessible.get_role() == role:
        yield accessible
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from _descendants(child, role)


def _all_descendants(accessible):
    yield accessible
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from _all_descendants(child)


def _label_texts(accessible):
    from gi.repository import Atspi

    return [label.get_name() for label in _descendants(accessible, Atspi.Role.LABEL)]


@pytest.fixture(scope="session", autouse=True)
def x_server_kept():
    """Keeps one client connected: an X server without clients resets, and a
    program that connects during the reset fails to open the display."""
    keeper = subprocess.Popen(["xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    yield
    keeper.kill()
    keeper.wait(timeout=10)


@pytest.fixture(scope="session")
def session_bus():
    """A private session bus, so that ostrel's widgets can be read over AT-SPI."""
    started = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], capture_output=True, text=True, check=True)
    address, pid = started.stdout.split()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address  # read when Atspi first connects
    import gi

    gi.require_version("Atspi", "2.0")
    yield address
    os.kill(int(pid), signal.SIGTERM)


@pytest.hookimpl(tryfirst=True, hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, "rep_" + report.when, report)


@pytest.fixture
def user(tmp_path, session_bus):
    """A user of their own: home, menu folders and a marker file for the probe."""
    home = tmp_path / "home"
    data_home = home / ".local" / "share"
    data_dir = tmp_path / "system share"
    for folder in (home, data_home, data_dir):
        folder.mkdir(parents=True)

    class User:
        pass

    u = User()
    u.home, u.data_home, u.data_dir = home, data_home, data_dir
    u.marker = tmp_path / "probe-ran"
    u.env = {k: v for k, v in os.environ.items()
             if not k.startswith(("OSTREL_", "LC_")) and k not in ("NO_AT_BRIDGE", "LANGUAGE")}
    u.env.update({
        "HOME": str(home),
        "XDG_DATA_HOME": str(data_home),
        # A relative entry first: only absolute entries count.
        "XDG_DATA_DIRS": f"relative/share:{data_dir}:/usr/share",
        "LANG": "C.UTF-8",
        "DBUS_SESSION_BUS_ADDRESS": session_bus,
        "OSTREL_E2E_MARKER": str(u.marker),
    })
    return u


@pytest.fixture
def medium(tmp_path):
    """Copies fixture medium `base` to a new folder `name` below the test's
    temporary folder, with the files of fixture `overlay` laid over it."""

    def make(base="medium", overlay=None, name="medium"):
        target = tmp_path / name
        shutil.copytree(DATA / base, target, symlinks=True)
        if overlay:
            shutil.copytree(DATA / overlay, target, dirs_exist_ok=True)
        return target

    return make


@pytest.fixture
def ostrel(request):
    """Starts ostrel runs; ends them all afterwards, with a screenshot of the
    screen when the test failed."""
    runs = []

    def start(medium, env, args=(), program=None, launcher=None):
        run = Ostrel(medium, env, args, program, launcher)
        runs.append(run)
        return run

    yield start

    failed = getattr(request.node, "rep_call", None) is not None and request.node.rep_call.failed
    if failed and runs:
        SHOTS.mkdir(exist_ok=True)
        shot = SHOTS / f"{request.node.name}.png"
        subprocess.run(["import", "-window", "root", str(shot)], timeout=30, check=False)
        print(f"screenshot: {shot}")
    for run in runs:
        run.stop()


def current_umask():
    """The umask of this process, which the program it starts inherits."""
    for line in Path("/proc/self/status").read_text().splitlines():
        if line.startswith("Umask:"):
            return int(line.split()[1], 8)
    raise AssertionError("no Umask line in /proc/self/status")


def wait_for_file(path, timeout=WINDOW_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if path.exists():
            return path.read_text(encoding="utf-8")
        time.sleep(0.1)
    raise AssertionError(f"{path} did not appear within {timeout} s")



def opening(message):
    """A box's name and its text's first paragraph: of the end box of a
    complete installation, its caption and the sentence that it is complete,
    before where the application went."""
    kind, text = message
    return kind, text.split("\n\n", 1)[0]


def to_licence_page(run, wizard):
    run.button("Run from CD")
    run.keys(wizard, "alt+n")
    run.button("Agree")


def to_destination_page(run, wizard):
    """Next, Agree, Next: from the welcome page to the destination page."""
    to_licence_page(run, wizard)
    run.keys(wizard, "alt+a")
    run.button("Next >")
    run.keys(wizard, "alt+n")
    run.button("Browse...")


def assert_nothing_installed(user, *folders):
    for menu in (user.data_home / "applications", user.data_dir / "applications"):
        assert not menu.exists() or not any(menu.iterdir()), f"menu entries made in {menu}"
    for folder in (Path("/opt/Probe App"), user.home / ".local" / "opt", *folders):
        assert not folder.exists(), f"{folder} was made"
