"""The progress dialog under a window manager, as a person's desktop has
one (openbox): it is the wizard's, centred on it, and stays in front of it
after a box, with its Cancel reachable by pointer and keyboard. Without a
parent it opened in the screen's corner, and after any box the window
manager raised the disabled wizard over it: no bar, no Cancel, Escape
dead, the copy running on unseen. The stacking is read from the X server;
the medium is the FUSE one of the fault tests (root)."""

import shutil
import subprocess
import time

import pytest

from conftest import CAPTION, READ_BACK_TIMEOUT, assert_nothing_installed, xdotool
from test_faults import (COPYING, LARGE, close_end_box, fuse_medium, press,  # noqa: F401
                         read_error_box, start_and_finish)
from x11 import frame_of, input_focus, stacking, window_manager_running

STOP = "Stop the installation? What was installed so far is removed."
CANCELLED = ("Information", "The installation was cancelled. Nothing was installed.")


@pytest.fixture
def window_manager():
    if not shutil.which("openbox"):
        pytest.skip("openbox is not installed (scripts/setup)")
    if window_manager_running():
        pytest.skip("another window manager runs on this display")
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while not window_manager_running():
        if time.monotonic() > deadline or wm.poll() is not None:
            wm.kill()
            raise AssertionError("openbox did not start")
        time.sleep(0.05)
    yield
    wm.terminate()
    wm.wait(timeout=10)


def dialogs_cancel(run):
    """The middle of the progress dialog's Cancel, on the screen, once it
    can be pressed (again)."""
    from gi.repository import Atspi, GLib

    from conftest import _descendants

    deadline = time.monotonic() + READ_BACK_TIMEOUT
    while time.monotonic() < deadline:
        try:
            app = run._accessible_app()
            for i in range(app.get_child_count() if app else 0):
                window = app.get_child_at_index(i)
                if window is None or window.get_name() != COPYING:
                    continue
                for button in _descendants(window, Atspi.Role.PUSH_BUTTON):
                    states = button.get_state_set()
                    if (button.get_name() == "Cancel"
                            and states.contains(Atspi.StateType.SHOWING)
                            and states.contains(Atspi.StateType.SENSITIVE)):
                        box = button.get_extents(Atspi.CoordType.SCREEN)
                        return box.x + box.width // 2, box.y + box.height // 2
        except GLib.Error:
            pass
        time.sleep(0.05)
    raise AssertionError("the progress dialog's Cancel cannot be pressed")


def assert_in_front(progress, wizard):
    order = stacking()
    assert int(progress) in order and int(wizard) in order, order
    assert order.index(int(progress)) > order.index(int(wizard)), \
        f"the wizard is stacked above the progress dialog: {order}"


def assert_centred_on(progress, wizard):
    px, py, pw, ph = frame_of(progress)
    wx, wy, ww, wh = frame_of(wizard)
    assert abs((px + pw // 2) - (wx + ww // 2)) <= 2, (frame_of(progress), frame_of(wizard))
    assert abs((py + ph // 2) - (wy + wh // 2)) <= 2, (frame_of(progress), frame_of(wizard))


def wait_for_focus(wid):
    """Waits until the keyboard's focus is on window `wid`, where the
    window manager puts it once a box has gone."""
    deadline = time.monotonic() + READ_BACK_TIMEOUT
    while int(wid) not in input_focus():
        if time.monotonic() > deadline:
            raise AssertionError(f"the focus is in windows {input_focus()}, not in {int(wid)}")
        time.sleep(0.05)


def stop_for_good(run, m, wizard, seen, user, destination):
    question = run.window(CAPTION, exclude=seen)
    assert run.message() == ("Question", STOP)
    m.rules({})
    run.keys(question, "alt+y")
    assert close_end_box(run, seen | {question}) == CANCELLED
    assert run.exit_status() == 1
    assert list(destination.iterdir()) == []
    assert_nothing_installed(user)


def test_after_no_to_the_stop_question_the_dialog_is_in_front(window_manager, fuse_medium,
                                                              user, ostrel, tmp_path):
    m = fuse_medium(LARGE)
    m.rules({"*delay": 0.02})
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, m.path, user, destination)
    progress = run.window(COPYING)
    assert_centred_on(progress, wizard)
    assert_in_front(progress, wizard)
    # The drive holds every read: the copy cannot end while the person answers.
    m.rules({"*hold": True})
    run.keys(progress, "Escape")
    question = run.window(CAPTION, exclude={wizard})
    assert run.message() == ("Question", STOP)
    run.keys(question, "alt+n")
    run.gone(question)

    x, y = dialogs_cancel(run)
    assert_in_front(progress, wizard)
    # The pointer reaches Cancel: nothing covers it.
    xdotool("mousemove", str(x), str(y), "click", "1")
    stop_for_good(run, m, wizard, {wizard, question}, user, destination)


def test_after_a_read_question_the_dialog_is_in_front(window_manager, fuse_medium, user, ostrel,
                                                      tmp_path):
    m = fuse_medium()
    m.rules({"data/readme.txt": "always"})
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, m.path, user, destination)
    box, _ = read_error_box(run, wizard, m, "data/readme.txt")
    progress = run.window(COPYING)
    # Readable again, but the drive holds the read that is tried again.
    m.rules({"*hold": True})
    press(run, "Try Again")
    run.gone(box)

    dialogs_cancel(run)
    assert_in_front(progress, wizard)
    # The keyboard is the dialog's: Escape, sent wherever the focus is,
    # asks to stop.
    wait_for_focus(progress)
    xdotool("key", "Escape")
    stop_for_good(run, m, wizard, {wizard, box}, user, destination)
