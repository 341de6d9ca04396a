"""Runs the real ostrel.exe under Wine as a person would: in a copy of a
fixture medium, on the X server named by DISPLAY. A small Windows program of
our own (the inspector) reads the windows' texts and presses their buttons,
the job the accessibility bus does on Linux. scripts/test-windows sets up
the Wine prefix, its server and the X server."""

import os
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

import pytest

WINE = shutil.which("wine") or "wine"
EXE = os.environ.get("OSTREL_EXE", "")
INSPECTOR = os.environ.get("OSTREL_INSPECTOR", "")
MARKER = os.environ.get("OSTREL_MARKER", "")
CHECK_EXE = os.environ.get("OSTREL_CHECK_EXE", "")
VERSION = os.environ.get("OSTREL_VERSION", "")
DATA = Path(os.environ.get("OSTREL_TEST_DATA", Path(__file__).parents[2] / "data")) / "wine"
SHOTS = Path.cwd() / "wine-screenshots"

CAPTION = "Probe Setup"  # the fixture medium's Caption
APP = "Probe App"
SHORTCUTS = ("Probe Vendor", "Tools")

# Generous: Wine's first start of a program on a cold machine is slow.
WINDOW_TIMEOUT = 60.0
EXIT_TIMEOUT = 60.0
# How often a text is set before the test gives up.
TYPE_ATTEMPTS = 3


def windows_path(path):
    """The path Wine's Z: drive gives a host path."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def _hex(text):
    return text.encode("utf-16-le").hex()


def _unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def inspector(*args, check=True):
    # Output through a file, not a pipe: a Wine service started on the way
    # (the desktop process, on the first window) inherits the caller's
    # output and would hold a pipe open long after the inspector ended.
    with tempfile.TemporaryFile() as output:
        done = subprocess.run([WINE, INSPECTOR, *args], stdin=subprocess.DEVNULL, stdout=output,
                              stderr=subprocess.DEVNULL, timeout=60)
        if check and done.returncode != 0:
            raise RuntimeError(f"inspector {args} failed: {done.returncode}")
        output.seek(0)
        return output.read().decode("utf-8", "replace")


@dataclass
class Control:
    hwnd: str
    visible: bool
    enabled: bool
    id: int
    cls: str
    text: str

    @property
    def label(self):
        return self.text.replace("&", "")


@dataclass
class Window:
    hwnd: str
    cls: str
    title: str
    controls: list = field(default_factory=list)

    def texts(self):
        """The visible static texts, in window order."""
        return [c.text for c in self.controls
                if c.visible and c.cls == "Static" and c.text]

    def buttons(self):
        return [c for c in self.controls if c.visible and c.cls == "Button"]


def screen():
    """Every visible top-level window with its controls."""
    found = []
    for line in inspector("windows").splitlines():
        if line.startswith("W "):
            head, _, title = line[2:].partition("\t")
            hwnd, _pid, cls = head.split(" ", 2)
            found.append(Window(hwnd, _unescape(cls), _unescape(title)))
        elif line.startswith(" C ") and found:
            head, _, text = line[3:].partition("\t")
            hwnd, visible, enabled, cid, cls = head.split(" ", 4)
            found[-1].controls.append(Control(hwnd, visible == "1", enabled == "1", int(cid),
                                              _unescape(cls), _unescape(text)))
    return found


class Ostrel:
    """One run of ostrel.exe, from its start to its end."""

    def __init__(self, medium, exe=None, env=None):
        self.medium = medium
        self._output = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([WINE, exe or EXE], cwd=medium, stdin=subprocess.DEVNULL,
                                     stdout=self._output, stderr=subprocess.STDOUT,
                                     env={**os.environ, **(env or {})})
        self.seen = []  # window titles in the order they first appeared

    def _look(self):
        current = screen()
        for w in current:
            if (w.hwnd, w.title) not in {(s.hwnd, s.title) for s in self.seen}:
                self.seen.append(w)
        return current

    def window(self, title, exclude=(), timeout=WINDOW_TIMEOUT, where=lambda w: True):
        """Waits for a visible window titled exactly `title`, other than those
        in `exclude` (a message box may share the wizard's title)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for w in self._look():
                if w.title == title and w.hwnd not in exclude and where(w):
                    return w
            if self.proc.poll() is not None:
                break
            time.sleep(0.2)
        raise AssertionError(f"no window {title!r} within {timeout} s; seen: "
                             f"{[w.title for w in self.seen]}; status {self.proc.poll()}")

    def refresh(self, window):
        for w in self._look():
            if w.hwnd == window.hwnd:
                return w
        return None

    def press(self, window, label, timeout=WINDOW_TIMEOUT):
        """Presses the visible, enabled button labelled `label` (without its
        mnemonic) in `window`, once it is there."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            current = self.refresh(window)
            if current:
                for b in current.buttons():
                    if b.label == label and b.enabled:
                        inspector("click", b.hwnd)
                        return
            time.sleep(0.2)
        raise AssertionError(f"no enabled button {label!r} in {window.title!r}")

    def type_into(self, window, cls, text):
        """Sets the text of the first visible control of class `cls`, reads
        it back and sets it again while it differs, a bounded number of
        times."""
        current = self.refresh(window)
        control = next(c for c in current.controls if c.visible and c.cls == cls)
        got = None
        for _ in range(TYPE_ATTEMPTS):
            inspector("settext", control.hwnd, _hex(text))
            got = _unescape(inspector("text", control.hwnd).rstrip("\r\n"))
            if got == text:
                return
        raise AssertionError(f"set {text!r} {TYPE_ATTEMPTS} times, the field reads {got!r}")

    def gone(self, window, timeout=WINDOW_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.refresh(window) is None:
                return
            time.sleep(0.2)
        raise AssertionError(f"window {window.title!r} still there")

    def exit_status(self, timeout=EXIT_TIMEOUT):
        return self.proc.wait(timeout=timeout)

    def output(self):
        self._output.seek(0)
        return self._output.read().decode("utf-8", "replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self._output.close()


def screenshot(name):
    SHOTS.mkdir(parents=True, exist_ok=True)
    path = SHOTS / f"{name}.png"
    subprocess.run(["import", "-window", "root", str(path)], capture_output=True, timeout=30)
    return path


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call" and report.failed:
        screenshot(f"failed-{item.name}")


@pytest.fixture(scope="session", autouse=True)
def programs_needed():
    for name, value in (("OSTREL_EXE", EXE), ("OSTREL_INSPECTOR", INSPECTOR),
                        ("OSTREL_MARKER", MARKER), ("OSTREL_CHECK_EXE", CHECK_EXE)):
        if not value or not Path(value).is_file():
            pytest.fail(f"{name} must name the built program")


def _prefix_folder(*parts):
    prefix = Path(os.environ.get("WINEPREFIX", Path.home() / ".wine"))
    return prefix.joinpath("drive_c", *parts)


def programs_folders():
    """The user's and all users' Start menu programs folders of the prefix."""
    users = sorted(_prefix_folder("users").glob(
        "*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"))
    users = [u for u in users if u.parts[-7] != "Public"]
    assert len(users) == 1, users
    return users[0], _prefix_folder("ProgramData", "Microsoft", "Windows", "Start Menu",
                                    "Programs")


@pytest.fixture
def menus():
    """Both programs folders, without this medium's shortcut folder before
    and after the test."""
    folders = programs_folders()
    for f in folders:
        shutil.rmtree(f / SHORTCUTS[0], ignore_errors=True)
    yield folders
    for f in folders:
        shutil.rmtree(f / SHORTCUTS[0], ignore_errors=True)


@pytest.fixture
def medium(tmp_path):
    """A fresh copy of the fixture medium, with a real program at bin\\probe.exe,
    in a folder whose name has spaces and non-ASCII characters."""
    def make(overlay=None, name="medium ü 日本"):
        target = tmp_path / name
        shutil.copytree(DATA / "medium", target)
        (target / "bin").mkdir(exist_ok=True)
        shutil.copy(MARKER, target / "bin" / "probe.exe")
        if overlay:
            shutil.copytree(DATA / overlay, target, dirs_exist_ok=True)
        return target
    return make


@pytest.fixture
def ostrel():
    runs = []

    def start(medium, exe=None, env=None):
        run = Ostrel(medium, exe, env)
        runs.append(run)
        return run
    yield start
    for run in runs:
        run.stop()


def read_link(path):
    """(target, working folder, description) of a shell link."""
    lines = inspector("link", _hex(windows_path(path))).splitlines()
    return tuple(_unescape(line) for line in lines)


def wait_for_file(path, timeout=WINDOW_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if path.exists() and path.stat().st_size > 0:
            return path
        time.sleep(0.2)
    raise AssertionError(f"{path} did not appear")


def to_destination_page(run, wizard):
    run.press(wizard, "Next >")
    run.press(wizard, "Agree")
    run.press(wizard, "Next >")
    run.window(CAPTION, where=lambda w: any(c.label == "Browse..." for c in w.buttons()))
