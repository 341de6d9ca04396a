"""Space and rights are checked before Finish writes anything: the
destination page shows what the installation needs and what the volume
has, and a destination on a small or a read-only file system is refused
with a box, the wizard staying open and nothing written."""

import os
import re
import subprocess
import time

import pytest

from conftest import CAPTION, WINDOW_TIMEOUT, assert_nothing_installed, to_destination_page


@pytest.fixture
def tmpfs():
    """Mounts a tmpfs with the given options; skips where that is not allowed."""
    mounted = []

    def mount(where, options):
        where.mkdir(parents=True)
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", str(where)],
                              capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            pytest.skip(f"cannot mount a tmpfs here: {done.stderr.strip()}")
        mounted.append(where)
        return where

    yield mount
    for where in reversed(mounted):
        subprocess.run(["umount", "-l", str(where)], check=False, timeout=30)


def wait_for_label(run, pattern):
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while time.monotonic() < deadline:
        found = [label for label in run.labels() if re.fullmatch(pattern, label or "")]
        if found:
            return found[0]
        time.sleep(0.1)
    raise AssertionError(f"no label {pattern!r}; labels now: {run.labels()}")


def test_too_small_a_destination_is_told_on_the_page_and_finish_waits(
        medium, user, ostrel, tmp_path, tmpfs):
    source = medium()
    (source / "data").mkdir(exist_ok=True)
    (source / "data" / "big.bin").write_bytes(b"\x5a" * 8_000_000)
    small = tmpfs(tmp_path / "small", "size=5m")
    run = ostrel(source, user.env)
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)

    destination = small / "new folder"
    run.type(wizard, str(destination))
    wait_for_label(run, r"Space available: 5\.2 MB")
    wait_for_label(run, r"Space required: 8\.\d MB")
    wait_for_label(run, r"Not enough space here: [23]\.\d MB more is needed\.")
    run.button("Finish", enabled=False)
    run.keys(wizard, "alt+f")
    assert "Error" not in run.seen and "Ostrel" not in run.seen, "Finish was pressed"
    assert list(small.iterdir()) == []

    # A folder with room: the line goes and Finish can be pressed.
    run.keys(wizard, "ctrl+a")
    run.type(wizard, str(tmp_path / "roomy"))
    run.button("Finish")
    assert not [label for label in run.labels() if label.startswith("Not enough space")]

    run.keys(wizard, "alt+c")
    assert run.exit_status() == 0
    assert_nothing_installed(user, destination)


def test_the_need_on_a_medium_that_reports_no_blocks(medium, user, ostrel, tmp_path):
    """FUSE and some network shares report no blocks for files with data:
    the need is the files' size there, not nothing."""
    from test_faults import Medium, needs_fuse

    needs_fuse()
    real = medium(name="real medium")
    (real / "data" / "big.bin").write_bytes(os.urandom(6_000_000))
    mounted = Medium(real, tmp_path / "medium")
    try:
        assert os.stat(mounted.path / "data" / "big.bin").st_blocks == 0, "the medium has blocks"
        run = ostrel(mounted.path, user.env)
        wizard = run.window(CAPTION)
        to_destination_page(run, wizard)
        run.keys(wizard, "ctrl+a")
        run.type(wizard, str(tmp_path))
        wait_for_label(run, r"Space required: 6\.\d MB")
        run.keys(wizard, "alt+c")
        assert run.exit_status() == 0
    finally:
        mounted.unmount()


def test_read_only_destination_is_refused_with_the_systems_reason(
        medium, user, ostrel, tmp_path, tmpfs):
    read_only = tmpfs(tmp_path / "read-only", "size=5m,ro")
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)

    run.type(wizard, str(read_only / "sub"))
    run.keys(wizard, "alt+f")
    box = run.window("Error")
    assert run.message() == ("Error", f"Cannot write to the folder '{read_only}' "
                                      "(Read-only file system).")
    run.keys(box, "Return")
    run.gone(box)
    assert run.proc.poll() is None, "the wizard ended"

    run.keys(wizard, "alt+c")
    assert run.exit_status() == 0
    assert_nothing_installed(user)
