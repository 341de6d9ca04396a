"""The wizard on a Wayland desktop without any X server (GDK_BACKEND=wayland,
no DISPLAY), on a headless compositor: read, pressed and filled over the
accessibility bus.

Weston's headless back end offers no seat (no wl_seat, so GDK has no default
seat), and wxWidgets 3.2's modal loop hands that missing seat to GDK, which
crashes (SIGSEGV in libgdk-3, called from wxWindow::GTKReleaseMouseAndNotify
in wxDialog::ShowModal): no wizard can run there. Every Wayland desktop has
a seat, so the same run is made on sway's headless back end (wlroots), which
has one.

The run stops before Finish: a button pressed through its accessible action
runs its handler inside the accessibility bridge's D-Bus dispatch, and
Finish's handler opens modal boxes (the question, the completion message),
during which the bridge answers nothing more, so they could be neither read
nor answered over the bus. (Keys sent through the compositor's virtual
keyboard reach text fields but pressed no button here.) The installation
itself does not depend on the display; the X rows press Finish with keys."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from conftest import CAPTION, WINDOW_TIMEOUT, _descendants

NOBODY = 65534  # wlroots compositors refuse to run as root


class ProgramEnded(AssertionError):
    """The wizard ended before it did what was waited for."""


def _weston(runtime, env):
    return ["weston", "--backend=headless-backend.so", "--socket=wayland-ostrel",
            "--idle-time=0"], env, "wayland-ostrel"


def _sway(runtime, env):
    config = runtime / "sway.conf"
    config.write_text("xwayland disable\n")
    env = {**env, "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
           "WLR_LIBINPUT_NO_DEVICES": "1"}
    command = ["sway", "-c", str(config)]
    if os.getuid() == 0:
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                   *command]
    return command, env, "wayland-1"


COMPOSITORS = {
    "weston headless": pytest.param(_weston, marks=pytest.mark.xfail(
        strict=True, raises=ProgramEnded, reason="no seat on weston's headless back end: wxWidgets' modal loop "
                            "crashes in GDK")),
    "sway headless": _sway,
}


@pytest.fixture(params=COMPOSITORS.values(), ids=COMPOSITORS.keys())
def wayland(request, user):
    """A compositor of its own; gives the user's environment for a Wayland
    client with no way to reach an X server."""
    program = request.param.__name__.lstrip("_")
    if shutil.which(program) is None:
        pytest.fail(f"{program} is not installed (scripts/setup installs it)")
    # Outside the test's folder, which only its owner may enter.
    runtime = Path(tempfile.mkdtemp(prefix="ostrel-wayland-"))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"XDG_RUNTIME_DIR": str(runtime), "HOME": str(user.home)})
    command, env, socket = request.param(runtime, env)
    if command[0] == "setpriv":
        os.chown(runtime, NOBODY, NOBODY)
    log = tempfile.TemporaryFile()
    compositor = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + WINDOW_TIMEOUT
        while not (runtime / socket).exists():
            if compositor.poll() is not None:
                log.seek(0)
                raise AssertionError(f"{program} ended: {log.read().decode(errors='replace')}")
            assert time.monotonic() < deadline, f"no {socket} from {program}"
            time.sleep(0.05)
        client = {k: v for k, v in user.env.items() if k != "DISPLAY"}
        client.update({"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": socket,
                       "XDG_RUNTIME_DIR": str(runtime)})
        if program == "weston" and os.environ.get("ASAN_OPTIONS"):
            # The toolkit's known crash on weston is the expected failure,
            # not a report of the sanitizer build.
            client["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":handle_segv=0"
        yield client
    finally:
        compositor.terminate()
        try:
            compositor.wait(timeout=10)
        except subprocess.TimeoutExpired:
            compositor.kill()
            compositor.wait(timeout=10)
        log.close()
        shutil.rmtree(runtime, ignore_errors=True)


def _wait(run, what, look):
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while time.monotonic() < deadline:
        if run.proc.poll() is not None:
            raise ProgramEnded(f"ostrel ended with {run.proc.returncode} while waiting for "
                                 f"{what}; output: {run.output()}")
        found = look()
        if found:
            return found
        time.sleep(0.05)
    raise AssertionError(f"no {what} within {WINDOW_TIMEOUT} s")


def _shown(run, role, name=None):
    """The first widget of `role` (named `name`) that is on screen and usable."""
    from gi.repository import Atspi, GLib

    try:
        app = run._accessible_app()
        for found in _descendants(app, role) if app else ():
            states = found.get_state_set()
            if ((name is None or found.get_name() == name)
                    and states.contains(Atspi.StateType.SHOWING)
                    and states.contains(Atspi.StateType.SENSITIVE)):
                return found
    except GLib.Error:
        pass  # a widget went away while it was read: look again
    return None


def press(run, label):
    """Presses the enabled button `label` through its accessible action."""
    from gi.repository import Atspi

    button = _wait(run, f"enabled button {label!r}",
                   lambda: _shown(run, Atspi.Role.PUSH_BUTTON, label))
    assert button.do_action(0), f"pressing {label!r} failed"


def test_wizard_on_a_wayland_desktop(wayland, medium, user, ostrel, tmp_path):
    from gi.repository import Atspi

    run = ostrel(medium(name="medium é"), wayland)
    frame = _wait(run, f"window {CAPTION!r}",
                  lambda: _shown(run, Atspi.Role.FRAME, CAPTION))
    _wait(run, "the welcome text", lambda: "Welcome to the probe." in run.labels())

    press(run, "Next >")
    press(run, "Agree")
    press(run, "Next >")
    # The page changes after the press returns; the program may also be
    # briefly unlisted on the bus while it works: look until it shows.
    _wait(run, "the destination page", lambda: "Install the probe into:" in run.labels())
    field = _wait(run, "the destination field", lambda: _shown(run, Atspi.Role.TEXT))
    destination = str(tmp_path / "Programs é 100%" / "new folder")
    assert field.set_text_contents(destination)
    assert field.get_text(0, -1) == destination
    _wait(run, "an enabled Finish button", lambda: _shown(run, Atspi.Role.PUSH_BUTTON, "Finish"))
    assert frame.get_name() == CAPTION

    press(run, "Cancel")
    assert run.exit_status() == 0
    assert not (tmp_path / "Programs é 100%").exists()
