"""The progress dialog on a slow medium, read from the accessibility bus:
under its message the amount copied of the whole in the destination
page's units, the medium's file being copied and, once the rate has
settled, the time left; the bar has a name a screen reader says. The
medium is the FUSE one of the fault tests (root)."""

import os
import re
import subprocess
import time

import pytest

from conftest import CAPTION, opening
from test_faults import COPYING, close_end_box, fuse_medium, start_and_finish  # noqa: F401

# 160 files of 256 KiB, or one of 40 MiB: 41.9 MB (shown rounded up), in
# reads of at most 128 KiB.
MANY = {f"payload/{n // 40}/file{n}": bytes([n % 251]) * (256 << 10) for n in range(160)}
ONE = {"payload/0/large.bin": bytes(range(256)) * (160 << 10)}
AMOUNT = re.compile(r"^(\d+(?:\.\d)?) (B|kB|MB) of 42\.0 MB$")
UNITS = {"B": 1e-6, "kB": 1e-3, "MB": 1.0}


def part_done(amount):
    """The part of the whole an amount line says is copied."""
    number, unit = AMOUNT.match(amount).groups()
    return float(number) * UNITS[unit] / 42.0
TIME_LEFT = re.compile(r"^About \d+ (seconds?|minutes?) left$")
COMPLETED = (CAPTION, "The installation has been successfully completed.")


def progress_bar_names(run):
    from gi.repository import Atspi

    from conftest import _descendants

    app = run._accessible_app()
    return [bar.get_name() for bar in _descendants(app, Atspi.Role.PROGRESS_BAR)] if app else []


# One large file moves the amount too, and stays named, while it is copied.
@pytest.mark.parametrize("content", [MANY, ONE], ids=["many files", "one large file"])
def test_a_slow_copy_tells_the_amount_the_file_and_the_time_left(content, fuse_medium, user,
                                                                 ostrel, tmp_path):
    from gi.repository import GLib

    m = fuse_medium(content)
    m.rules({"*delay": 0.06})  # a slow drive: the copy takes many seconds
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, m.path, user, destination)
    progress = run.window(COPYING)

    amounts, files, left, bars = set(), set(), set(), set()
    held = False
    # Until the time left and two amounts have shown, or the copy has ended.
    deadline = time.monotonic() + 120
    while (not left or len(amounts) < 2) and time.monotonic() < deadline:
        try:
            labels = run.labels()
            bars.update(progress_bar_names(run))
        except GLib.Error:
            continue
        if "Please wait, file copy in progress." not in labels:
            break
        amounts.update(t for t in labels if AMOUNT.match(t))
        files.update(t for t in labels if t.startswith(f"{m.path}/payload/"))
        left.update(t for t in labels if TIME_LEFT.match(t))
        # Once the amount has moved past the part the estimate waits for,
        # the drive stops answering until the time left has been read: the
        # copy cannot end unseen, however loaded the machine.
        if not held and len(amounts) >= 2 and max(map(part_done, amounts)) > 0.05:
            m.rules({"*delay": 0.06, "*hold": True})
            held = True
        time.sleep(0.2)
    shots = os.environ.get("OSTREL_PROGRESS_SHOTS")
    if shots and left and content is MANY:
        subprocess.run(["import", "-window", str(int(progress)), f"{shots}/progress-en.png"],
                       timeout=30, check=False)
    assert left, f"no time left was shown; labels seen: {amounts | files}"
    assert len(amounts) >= 2, f"the amount did not move: {amounts}"
    assert files, "no file of the medium was shown"
    assert "Copy progress" in bars, bars

    m.rules({})
    assert opening(close_end_box(run, {wizard, progress})) == COMPLETED
    assert run.exit_status() == 0
    for relative, data in content.items():
        assert (destination / "Probe App" / relative).stat().st_size == len(data)
