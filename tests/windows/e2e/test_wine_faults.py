"""Faults during an installation under Wine, made for real: a person who
stops half-way and a disk another program fills, over an earlier version;
both leave the destination as it was. The medium is a slow FUSE mount
(tests/e2e/failing_medium.py) and the small disk a tmpfs, both mounted in
this test's private mount namespace (see in_private_mounts.sh), which Wine
reaches through its Z: drive. Without root, FUSE or fusepy it is skipped."""

import hashlib
import json
import os
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import APP, CAPTION, SHORTCUTS, programs_folders, to_destination_page, windows_path

COPYING = "Copying..."
STOP = "Stop the installation? What was installed so far is removed."
CANCELLED = "The installation was cancelled. Nothing was installed."
NO_SPACE = ("There is not enough space on the disk for the installation. "
            "Nothing was installed.")
FAILING_MEDIUM = Path(__file__).parents[2] / "e2e" / "failing_medium.py"
LARGE = {f"payload/{n // 50}/file{n}": bytes([n % 251]) * (64 << 10) for n in range(400)}


@pytest.fixture(scope="module", autouse=True)
def private_mounts():
    host = os.environ.get("OSTREL_HOST_MOUNTS")
    if not host or os.readlink("/proc/self/ns/mnt") == host:
        pytest.fail("run through tests/windows/e2e/in_private_mounts.sh: this test mounts")
    if os.geteuid() != 0:
        pytest.skip("mounting a file system needs root")


@pytest.fixture
def fuse_medium(medium, tmp_path):
    """The fixture medium with LARGE beside it, behind a FUSE mount whose
    reads follow `rules` (failing_medium.py's): a slow drive, a scratch."""
    if not Path("/dev/fuse").exists():
        pytest.skip("no /dev/fuse on this machine")
    try:
        import fusepy  # noqa: F401
    except ImportError:
        pytest.skip("python3-fusepy is not installed (scripts/setup)")
    mounts = []

    def make(rules):
        real = medium(name="real medium")
        for relative, content in LARGE.items():
            (real / relative).parent.mkdir(parents=True, exist_ok=True)
            (real / relative).write_bytes(content)
        control = tmp_path / "control.json"
        control.write_text(json.dumps(rules), encoding="utf-8")
        mountpoint = tmp_path / "medium"
        mountpoint.mkdir()
        proc = subprocess.Popen([sys.executable, str(FAILING_MEDIUM), str(real), str(mountpoint),
                                 str(control)], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        mounts.append((mountpoint, proc))
        deadline = time.monotonic() + 20
        while not os.path.ismount(mountpoint):
            if time.monotonic() > deadline or proc.poll() is not None:
                raise AssertionError("the FUSE medium did not mount")
            time.sleep(0.05)
        return mountpoint, control

    yield make
    for mountpoint, proc in mounts:
        subprocess.run(["fusermount3", "-uz", str(mountpoint)], check=False, capture_output=True)
        if proc.poll() is None:
            proc.kill()
        proc.wait(timeout=10)


def set_rules(control, rules):
    """Gives the medium new rules whole: it reads them on every read."""
    staged = control.with_suffix(".new")
    staged.write_text(json.dumps(rules), encoding="utf-8")
    os.replace(staged, control)


def snapshot(root):
    """Every entry below `root` and `root` itself: kind and mode, times,
    and the content of files (by digest, so that a difference reads short)."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        names = dirnames + filenames
        if dirpath == str(root):
            names = ["."] + names
        for name in names:
            path = os.path.join(dirpath, name)
            st = os.lstat(path)
            content = (hashlib.sha256(Path(path).read_bytes()).hexdigest()
                       if os.path.isfile(path) else None)
            found[os.path.relpath(path, root)] = (st.st_mode, st.st_mtime_ns, content)
    return found


def lay_earlier_version(folder):
    """An earlier installation: files the medium replaces (one read-only,
    as an earlier version installed from a CD left it), one it lacks, a
    read-only one, old times (in Windows' 100 ns steps)."""
    files = {"bin/probe.exe": b"earlier program", "config.xml": b"<earlier/>",
             "data/readme.txt": b"earlier readme", "data/mine.txt": b"the person's own"}
    for relative, content in files.items():
        (folder / relative).parent.mkdir(parents=True, exist_ok=True)
        (folder / relative).write_bytes(content)
    os.chmod(folder / "data/mine.txt", 0o444)
    os.chmod(folder / "data/readme.txt", 0o444)
    for relative in [*files, "bin", "data", "."]:
        os.utime(folder / relative, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))


def staged_files(installed):
    """The medium's new files written so far, in the new folders kept under
    hidden names until the commit."""
    return sum(1 for _ in installed.glob(".ostrel-*.tmp/*/*"))


def wait_for_staged(installed, count, timeout=120):
    deadline = time.monotonic() + timeout
    while staged_files(installed) < count:
        assert time.monotonic() < deadline, f"fewer than {count} files copied in {timeout} s"
        time.sleep(0.05)


def start_into(ostrel, medium_path, destination):
    run = ostrel(medium_path)
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)
    run.type_into(wizard, "Edit", windows_path(destination))
    run.press(wizard, "Finish")
    return run, wizard


def assert_no_menu_entries():
    for programs in programs_folders():
        assert not (programs / SHORTCUTS[0]).exists(), programs


def box_text(box):
    return "\n".join(box.texts())


def test_cancel_part_way_puts_the_earlier_version_back(fuse_medium, menus, ostrel, tmp_path):
    # A slow drive: the copy takes minutes, and Cancel comes after an eighth.
    medium_path, control = fuse_medium({"*delay": 0.2})
    destination = tmp_path / "dest"
    lay_earlier_version(destination / APP)
    before = snapshot(destination)
    run, wizard = start_into(ostrel, medium_path, destination)

    wait_for_staged(destination / APP, len(LARGE) // 8, timeout=300)
    # The drive stops answering, so the copy cannot end before Cancel is
    # found, however loaded the machine.
    set_rules(control, {"*delay": 0.2, "*hold": True})
    progress = run.window(COPYING)
    run.press(progress, "Cancel")
    question = run.window(CAPTION, exclude={wizard.hwnd})
    assert box_text(question) == STOP
    set_rules(control, {})
    run.press(question, "Yes")
    end = run.window(CAPTION, exclude={wizard.hwnd, question.hwnd})
    assert box_text(end) == CANCELLED
    run.press(end, "OK")
    assert run.exit_status() == 1
    assert snapshot(destination) == before
    assert_no_menu_entries()


def fill(disk):
    """Takes what is left of `disk`, as another program would."""
    with open(disk / "filler", "wb", buffering=0) as filler:
        for chunk in (1 << 20, 4096):
            try:
                while True:
                    filler.write(b"\0" * chunk)
            except OSError:
                pass


def test_a_disk_filled_by_another_program_mid_copy_rolls_back(fuse_medium, menus, ostrel,
                                                              tmp_path):
    # The copy waits at a file that cannot be read while the disk fills up,
    # and then meets the full disk when that file is tried again.
    medium_path, control = fuse_medium({"data/readme.txt": "always"})
    small = tmp_path / "small"
    small.mkdir()
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=40m", "tmpfs", str(small)]).returncode:
        pytest.skip("cannot mount a tmpfs here")
    try:
        destination = small / "dest"
        lay_earlier_version(destination / APP)
        before = snapshot(destination)
        run, wizard = start_into(ostrel, medium_path, destination)
        box = run.window(CAPTION, exclude={wizard.hwnd})
        assert box_text(box).startswith("The file '"), box_text(box)
        fill(small)
        set_rules(control, {})
        run.press(box, "Try Again")
        end = run.window(CAPTION, exclude={wizard.hwnd, box.hwnd})
        assert box_text(end) == NO_SPACE
        run.press(end, "OK")
        assert run.exit_status() == 1
        assert snapshot(destination) == before
        assert_no_menu_entries()
    finally:
        subprocess.run(["umount", "-l", str(small)], check=False)


def test_a_damaged_file_is_read_again_once_the_medium_is_mended(fuse_medium, menus, ostrel,
                                                                tmp_path):
    # The medium's list names every file Wine installs (dot files are
    # hidden there); the medium turns a bit of one file until mended.
    medium_path, control = fuse_medium({"data/readme.txt": "flip"})
    real = tmp_path / "real medium"
    lines = []
    for dirpath, _, filenames in os.walk(real):
        for name in sorted(filenames):
            relative = os.path.relpath(os.path.join(dirpath, name), real)
            if not name.startswith("."):
                digest = hashlib.sha256((real / relative).read_bytes()).hexdigest()
                lines.append(f"{digest}  {relative}\n")
    (real / "SHA256SUMS").write_text("".join(lines), encoding="utf-8")
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_into(ostrel, medium_path, destination)

    box = run.window(CAPTION, exclude={wizard.hwnd})
    text = box_text(box)
    assert text.startswith("The file '") and text.endswith(
        "data\\readme.txt' is damaged:\nits content differs from the medium's list "
        "(SHA256SUMS)"), text
    set_rules(control, {})
    run.press(box, "Try Again")
    end = run.window(CAPTION, exclude={wizard.hwnd, box.hwnd})
    assert box_text(end).startswith("The installation has been successfully completed.\n\n")
    run.press(end, "OK")
    assert run.exit_status() == 0
    installed = destination / APP
    assert (installed / "data/readme.txt").read_bytes() == (real / "data/readme.txt").read_bytes()
    assert (installed / "SHA256SUMS").read_bytes() == (real / "SHA256SUMS").read_bytes()
