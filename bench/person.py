"""What the person installing sees: the real program driven through its
wizard to the destination page, Finish clicked with the pointer, and the
time until the end box is mapped on the X server.

The timed part touches nothing but the X server: one synthetic button
release (XTEST) and the server's own map events, so neither the
accessibility bus nor a polling interval is on the measured path. The bus is
only used before the copy, to find where the Finish button is.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, Xatom, display
from Xlib.error import XError
from Xlib.ext import xtest


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=60)
    return result.stdout.split() if result.returncode == 0 else []


class SessionBus:
    """A private session bus, as a desktop session has one; the accessibility
    bus is started on it the first time a program asks for it."""

    def __init__(self):
        started = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                                  "--print-pid=1"], capture_output=True, text=True, check=True)
        self.address, pid = started.stdout.split()
        self.pid = int(pid)
        # Read when this process first talks to the accessibility bus.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address

    def env(self, base, bus_on):
        """`base` with the bus on (as on a GNOME desktop) or off."""
        env = {k: v for k, v in base.items() if k != "NO_AT_BRIDGE"}
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        if not bus_on:
            env["NO_AT_BRIDGE"] = "1"
        return env

    def stop(self):
        # The accessibility bus launcher ends with the session bus.
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def _descendants(accessible, role):
    if accessible.get_role() == role:
        yield accessible
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from _descendants(child, role)


def _application(pid):
    from gi.repository import Atspi

    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    # The list of applications is cached: one that joined the bus after it
    # was read is only seen once it is read again.
    desktop.clear_cache()
    return None


def centre_of(pid, role_name, label=None, timeout=30):
    """Screen position of the middle of the showing, enabled widget of role
    `role_name` (an Atspi.Role name) labelled `label` (any label when None)
    of process `pid`, read over the accessibility bus."""
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    role = getattr(Atspi.Role, role_name)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            app = _application(pid)
            for widget in _descendants(app, role) if app else ():
                states = widget.get_state_set()
                if ((label is None or widget.get_name() == label)
                        and states.contains(Atspi.StateType.SHOWING)
                        and states.contains(Atspi.StateType.SENSITIVE)):
                    box = widget.get_extents(Atspi.CoordType.SCREEN)
                    return box.x + box.width // 2, box.y + box.height // 2
        except GLib.Error:
            pass  # a widget went away while it was read
        time.sleep(0.1)
    raise RuntimeError(f"no {role_name} {label!r} of process {pid} within {timeout} s")


def wait_for_window(process, title, exclude=(), timeout=60):
    """A mapped window of `process` titled `title`, other than those in `exclude`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for window in xdotool("search", "--onlyvisible", "--pid", str(process.pid),
                              "--name", "^" + re.escape(title) + "$"):
            if window not in exclude:
                return window
        if process.poll() is not None:
            raise RuntimeError(f"{process.args[0]} ended with {process.returncode} before a "
                               f"window titled {title!r} appeared")
        time.sleep(0.05)
    raise RuntimeError(f"no window titled {title!r} within {timeout} s")


def geometry(window):
    """(x, y, width, height) of `window` on the screen."""
    values = {}
    for word in xdotool("getwindowgeometry", "--shell", window):
        key, _, value = word.partition("=")
        values[key] = int(value) if value.lstrip("-").isdigit() else value
    return values.get("X"), values.get("Y"), values.get("WIDTH"), values.get("HEIGHT")


class Missed(RuntimeError):
    """The click did not start an installation: the wizard was not where the
    driver thought. The run is done again; nothing was measured."""


class MapWatch:
    """Clicks, and watches the X server for top-level windows to be mapped."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.net_wm_name = self.display.intern_atom("_NET_WM_NAME")
        self.utf8 = self.display.intern_atom("UTF8_STRING")
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    def close(self):
        self.display.close()

    def _title_of(self, window):
        try:
            name = window.get_full_property(self.net_wm_name, self.utf8)
            if name is not None:
                value = name.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else value
            name = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            if name is not None:
                value = name.value
                return value.decode("latin-1") if isinstance(value, bytes) else value
        except XError:
            pass
        return None

    def _viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except XError:
            return False

    def click(self, x, y):
        """A click of the first button at (x, y), as a finger gives it: the
        release a moment after the press. Returns the time of the release."""
        # The pointer is in the button before the press, or GTK takes the
        # press as one that started elsewhere.
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()
        time.sleep(0.1)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        self.display.sync()
        time.sleep(0.1)
        self.released = time.monotonic()
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()
        return self.released

    def click_and_wait(self, x, y, title, exclude, process, signs=(), first_sign=20,
                       timeout=900):
        """Clicks at (x, y); returns (seconds from the release to the mapping
        of a window titled `title` that is not in `exclude`, that window, and
        the seconds to the first mapping of each title in `signs`). Raises
        Missed when neither that window nor any of `signs` maps within
        `first_sign` seconds."""
        return self.wait(title, exclude, process, self.click(x, y), signs, first_sign, timeout)

    def wait(self, title, exclude, process, start, signs=(), first_sign=None, timeout=900):
        """The waiting part of click_and_wait, from `start` (monotonic)."""
        excluded = {int(w) for w in exclude}
        seen = {}
        fd = self.display.fileno()
        while time.monotonic() - start < timeout:
            while self.display.pending_events():
                event = self.display.next_event()
                window = None
                if event.type == X.CreateNotify:
                    # A title set after mapping arrives as a property change;
                    # a window that a window manager puts in a frame of its
                    # own reports its mapping to itself only.
                    try:
                        event.window.change_attributes(
                            event_mask=X.PropertyChangeMask | X.StructureNotifyMask)
                    except XError:
                        pass
                    if self._viewable(event.window):
                        window = event.window
                elif event.type == X.MapNotify:
                    window = event.window
                elif event.type == X.PropertyNotify and event.atom in (self.net_wm_name,
                                                                        Xatom.WM_NAME):
                    window = event.window if self._viewable(event.window) else None
                if window is None or window.id in excluded:
                    continue
                now = time.monotonic() - start
                name = self._title_of(window)
                if name == title:
                    return now, window.id, seen
                if name in signs and name not in seen:
                    seen[name] = now
            if process.poll() is not None:
                raise RuntimeError(f"{process.args[0]} ended with {process.returncode} "
                                   "before its end box")
            if first_sign is not None and not seen and time.monotonic() - start > first_sign:
                raise Missed("the click on Finish started nothing")
            select.select([fd], [], [], 0.05)
        raise RuntimeError(f"no end box within {timeout} s")


# The way through the wizard to its last page: (role, label) of each widget
# clicked, in order. The text field is clicked to take the destination.
OSTREL_WAY = [("PUSH_BUTTON", "Next >"), ("PUSH_BUTTON", "Agree"), ("PUSH_BUTTON", "Next >"),
              ("TEXT", None)]
BARE_WAY = []


class Person:
    """Installs media with a wizard program as a person would, and times
    Finish to the end box.

    The way to the last page is clicked with the pointer, at places read
    over the accessibility bus in a first run with the bus on and kept for
    every later run, with the bus on or off: both kinds of run then do the
    same, and nothing reads the program's widgets while it copies.
    """

    PROGRESS_TITLE = "Copying..."

    def __init__(self, bus, scratch):
        self.bus = bus
        self.scratch = scratch
        self.places = {}  # (program, wizard geometry) -> the clicks' places, Finish last

    def _home(self):
        home = os.path.join(self.scratch, "home")
        if os.path.lexists(home):
            shutil.rmtree(home)
        os.makedirs(home)
        return home

    def _learn(self, process, wizard, way):
        """Goes through the wizard over the bus, noting where each click went."""
        places = []
        time.sleep(1.0)  # the wizard has laid its first page out
        for role, label in way:
            place = centre_of(process.pid, role, label)
            places.append(place)
            watch = MapWatch()
            watch.click(*place)
            watch.close()
            time.sleep(0.5)
        places.append(centre_of(process.pid, "PUSH_BUTTON", "Finish"))
        return places

    def install(self, program, medium, title, destination, bus_on, way=OSTREL_WAY, args=(),
                retries=3, hooks=None):
        """Runs `program` in `medium`, clicks its way to the last page (typing
        `destination` into the text field clicked last when it is given),
        clicks Finish and closes the end box; returns the seconds from Finish
        to the end box. `hooks`, when given, is told `before_finish(pid)`
        right before the click and `after_box(pid, release, signs)` once the
        box is mapped (`release`: the click's monotonic time; `signs`: the
        seconds to the progress dialog's mapping, by title)."""
        for attempt in range(retries):
            try:
                return self._install(program, medium, title, destination, bus_on, way, args,
                                     hooks)
            except Missed:
                if attempt == retries - 1:
                    raise
                log_missed(program)

    def _install(self, program, medium, title, destination, bus_on, way, args, hooks):
        home = self._home()
        env = self.bus.env(os.environ, bus_on)
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "share"),
                   XDG_DATA_DIRS=os.path.join(home, "system"), LANG="C.UTF-8")
        output = tempfile.TemporaryFile()
        process = subprocess.Popen([program, *args], cwd=medium, env=env, stdout=output,
                                   stderr=subprocess.STDOUT)
        watch = None
        try:
            wizard = wait_for_window(process, title)
            key = (program, geometry(wizard))
            if key not in self.places:
                if not bus_on:
                    raise RuntimeError("the wizard's buttons are found over the bus: "
                                       "run once with the bus on first")
                self.places[key] = self._learn(process, wizard, way)
            else:
                time.sleep(1.0)  # the wizard has laid its first page out
                watch = MapWatch()
                for place in self.places[key][:-1]:
                    watch.click(*place)
                    time.sleep(0.5)
                watch.close()
                watch = None
            if destination is not None:
                xdotool("key", "ctrl+a")
                xdotool("type", "--delay", "10", destination)
                time.sleep(0.3)
            watch = MapWatch()
            if hooks:
                hooks.before_finish(process.pid)
            seconds, box, signs = watch.click_and_wait(*self.places[key][-1], title, {wizard},
                                                       process, signs={self.PROGRESS_TITLE})
            if hooks:
                hooks.after_box(process.pid, watch.released, signs)
            watch.close()
            watch = None
            self._close_box(process, str(box))
            if process.returncode != 0:
                raise RuntimeError(f"{program} ended with {process.returncode}")
            return seconds
        except BaseException as error:
            output.seek(0)
            text = output.read().decode("utf-8", "replace").strip()
            if process.poll() is None:
                process.kill()
                process.wait()
            if type(error) is RuntimeError and text:
                raise RuntimeError(f"{error}; output: {text[:2000]}") from error
            raise
        finally:
            if watch is not None:
                watch.close()
            output.close()

    @staticmethod
    def _close_box(process, box):
        for _ in range(20):
            xdotool("windowfocus", "--sync", box)
            xdotool("key", "Return")
            try:
                process.wait(timeout=2)
                return
            except subprocess.TimeoutExpired:
                pass
        raise RuntimeError("the end box did not close")


def log_missed(program):
    import sys

    print(f"  {os.path.basename(program)}: the click on Finish started nothing; again",
          file=sys.stderr, flush=True)
