"""Real faults during an installation, made for real: a medium whose reads
fail or which vanishes (FUSE), a person who stops half-way, a disk another
program fills, a power cut at the end box (an ext4 image on a loop device
read back at that moment). Each needs root for its mounts and is skipped,
with the reason, without it."""

import json
import os
import shutil
import stat
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import CAPTION, assert_nothing_installed, opening, to_destination_page

APP = "Probe App"
HERE = Path(__file__).parent
COPYING = "Copying..."


def needs_root():
    if os.geteuid() != 0:
        pytest.skip("mounting a file system needs root")


def needs_fuse():
    needs_root()
    if not Path("/dev/fuse").exists():
        pytest.skip("no /dev/fuse on this machine")
    try:
        import fusepy  # noqa: F401
    except ImportError:
        pytest.skip("python3-fusepy is not installed (scripts/setup)")


class Medium:
    """The fixture medium behind a FUSE mount whose reads fail on demand."""

    def __init__(self, real, mountpoint):
        self.real, self.path = real, mountpoint
        self.control = real.parent / "control.json"
        self.rules({})
        self.proc = None
        self.mount()

    def rules(self, rules):
        # Whole or not at all: the medium reads the file on every read.
        staged = self.control.with_suffix(".new")
        staged.write_text(json.dumps(rules), encoding="utf-8")
        os.replace(staged, self.control)

    def mount(self):
        self.path.mkdir(exist_ok=True)
        self.proc = subprocess.Popen(
            [sys.executable, str(HERE / "failing_medium.py"), str(self.real), str(self.path),
             str(self.control)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while not os.path.ismount(self.path):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise AssertionError("the FUSE medium did not mount")
            time.sleep(0.05)

    def unmount(self):
        subprocess.run(["fusermount3", "-uz", str(self.path)], check=False,
                       capture_output=True)
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
        if self.proc:
            self.proc.wait(timeout=10)


@pytest.fixture
def fuse_medium(medium, tmp_path):
    needs_fuse()
    mounted = []

    def make(extra_files=None):
        real = medium(name="real medium")
        for relative, content in (extra_files or {}).items():
            (real / relative).parent.mkdir(parents=True, exist_ok=True)
            (real / relative).write_bytes(content)
        m = Medium(real, tmp_path / "medium")
        mounted.append(m)
        return m

    yield make
    for m in mounted:
        m.unmount()


def press(run, label, timeout=30.0):
    """Presses the button labelled `label` through the accessibility bus."""
    from gi.repository import Atspi, GLib

    from conftest import _descendants

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            app = run._accessible_app()
            for button in _descendants(app, Atspi.Role.PUSH_BUTTON) if app else ():
                states = button.get_state_set()
                if (button.get_name() == label and states.contains(Atspi.StateType.SHOWING)
                        and states.contains(Atspi.StateType.SENSITIVE)):
                    button.do_action(0)
                    return
        except GLib.Error:
            pass
        time.sleep(0.05)
    raise AssertionError(f"no button {label!r} within {timeout} s; seen: {run.seen}")


def finish_into(run, wizard, destination):
    to_destination_page(run, wizard)
    run.type(wizard, str(destination))
    run.keys(wizard, "alt+f")


def start_and_finish(ostrel, medium_path, user, destination):
    """Starts the installer in the medium and clicks Finish with
    `destination` typed; the run and its wizard."""
    run = ostrel(medium_path, user.env)
    wizard = run.window(CAPTION)
    finish_into(run, wizard, destination)
    return run, wizard


def close_end_box(run, exclude):
    """The end box's kind and text, after it is closed with Return."""
    end = run.window(CAPTION, exclude=exclude)
    message = run.message()
    run.keys(end, "Return")
    return message


def snapshot(root):
    """Every entry below `root` and `root` itself: kind and mode, times to
    the nanosecond, and the content of files."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in ["."] + dirnames + filenames if dirpath == str(root) else dirnames + filenames:
            path = os.path.join(dirpath, name)
            st = os.lstat(path)
            content = Path(path).read_bytes() if stat.S_ISREG(st.st_mode) else None
            found[os.path.relpath(path, root)] = (st.st_mode, st.st_mtime_ns, content)
    return found


def lay_earlier_version(folder):
    """An earlier installation: files the medium replaces, one it lacks,
    odd modes, old times."""
    files = {"bin/probe": b"#!/bin/sh\necho earlier\n", "config.xml": b"<earlier/>",
             "data/readme.txt": b"earlier readme", "data/mine.txt": b"the person's own"}
    for relative, content in files.items():
        (folder / relative).parent.mkdir(parents=True, exist_ok=True)
        (folder / relative).write_bytes(content)
    os.chmod(folder / "bin/probe", 0o751)
    os.chmod(folder / "data/mine.txt", 0o600)
    for relative in [*files, "bin", "data", "."]:
        os.utime(folder / relative, ns=(1_000_000_000_000_000_005, 1_000_000_000_000_000_005))


def read_error_box(run, wizard, medium, relative):
    box = run.window(CAPTION, exclude={wizard})
    kind, text = run.message()
    assert kind == "Error"
    assert text.startswith(f"The file '{medium.path}/"), text
    return box, text


@pytest.mark.parametrize("rule, answer", [
    ("always", "Skip File"),
    (3, "Try Again"),
    ("always", "Cancel Installation"),
], ids=["unreadable, skipped", "thrice then readable, tried again", "unreadable, cancelled"])
def test_a_file_that_cannot_be_read_is_put_to_the_person(rule, answer, fuse_medium, user, ostrel,
                                                         tmp_path):
    m = fuse_medium()
    m.rules({"data/readme.txt": rule})
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, m.path, user, destination)

    box, text = read_error_box(run, wizard, m, "data/readme.txt")
    assert text == (f"The file '{m.path}/data/readme.txt' cannot be read:\n"
                    "Input/output error"), text
    for label in ("Try Again", "Skip File", "Cancel Installation"):
        run.button(label)
    press(run, answer)
    run.gone(box)
    boxes = {wizard, box}
    if answer == "Try Again":
        # A scratch that gives way: the file is installed whole and the
        # installation ends well (a box per failed try at most).
        for _ in range(3):
            box = run.window(CAPTION, exclude=boxes)
            if run.message()[0] != "Error":
                break
            press(run, "Try Again")
            run.gone(box)
            boxes.add(box)
    kind, text = close_end_box(run, boxes)
    installed = destination / APP
    if answer == "Skip File":
        assert kind == "Error" and text.startswith("1 file could not be copied:"), text
        assert f"{m.path}/data/readme.txt: cannot be read (Input/output error)" in text, text
        assert run.exit_status() == 2
        assert not (installed / "data/readme.txt").exists()
        assert (installed / "bin/probe").read_bytes() == (m.real / "bin/probe").read_bytes()
    elif answer == "Try Again":
        assert opening((kind, text)) == (CAPTION,
                                         "The installation has been successfully completed.")
        assert run.exit_status() == 0
        assert (installed / "data/readme.txt").read_bytes() == \
            (m.real / "data/readme.txt").read_bytes()
    else:
        assert (kind, text) == ("Information",
                                "The installation was cancelled. Nothing was installed.")
        assert run.exit_status() == 1
        assert sorted(os.listdir(destination)) == []
        assert_nothing_installed(user, installed)


EVERY_FILE = "Do the same for every file that cannot be read"
TWELVE = {f"data/scratched/part{n:02}.bin": bytes([n]) * 3000 for n in range(12)}


def tick(run, label, timeout=30.0):
    """Ticks the check box labelled `label` through the accessibility bus
    and reads back that it is ticked."""
    from gi.repository import Atspi, GLib

    from conftest import _descendants

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            app = run._accessible_app()
            for box in _descendants(app, Atspi.Role.CHECK_BOX) if app else ():
                states = box.get_state_set()
                if box.get_name() == label and states.contains(Atspi.StateType.SHOWING):
                    if states.contains(Atspi.StateType.CHECKED):
                        return
                    box.do_action(0)
        except GLib.Error:
            pass
        time.sleep(0.05)
    raise AssertionError(f"no check box {label!r} ticked within {timeout} s; seen: {run.seen}")


def details(run, opener_name="See details", timeout=30.0):
    """Opens the box's details through the accessibility bus; their text."""
    from gi.repository import Atspi, GLib

    from conftest import _descendants

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            app = run._accessible_app()
            for box in _descendants(app, Atspi.Role.ALERT) if app else ():
                for opener in _descendants(box, Atspi.Role.TOGGLE_BUTTON):
                    if opener.get_name() == opener_name:
                        opener.do_action(0)
                for text in _descendants(box, Atspi.Role.TEXT):
                    if text.get_state_set().contains(Atspi.StateType.SHOWING):
                        return text.get_text(0, -1)
        except GLib.Error:
            pass
        time.sleep(0.1)
    raise AssertionError(f"no details opened within {timeout} s; seen: {run.seen}")


@pytest.mark.parametrize("rule, answer", [("always", "Skip File"), ("first open", "Try Again")],
                         ids=["twelve unreadable, skipped", "twelve readable at the second try"])
def test_one_answer_covers_every_file_that_cannot_be_read(rule, answer, fuse_medium, user,
                                                          ostrel, tmp_path):
    """A scratched disc: twelve files cannot be read; the person answers
    once, the box ticked, and is not asked again."""
    m = fuse_medium(TWELVE)
    failed = tmp_path / "failed reads"
    m.rules({**{name: rule for name in TWELVE}, "*failed": str(failed)})
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, m.path, user, destination)

    box, text = read_error_box(run, wizard, m, "")
    assert text.startswith(f"The file '{m.path}/data/scratched/part"), text
    tick(run, EVERY_FILE)
    press(run, answer)
    run.gone(box)
    end = run.window(CAPTION, exclude={wizard, box})
    kind, text = run.message()
    lines = [f"{m.path}/{name}: cannot be read (Input/output error)" for name in sorted(TWELVE)]
    installed = destination / APP
    if answer == "Skip File":
        assert kind == "Error", text
        shown = text.split("\n")
        assert shown[0] == "12 files could not be copied:", text
        assert set(shown[1:6]) <= set(lines), text
        assert shown[6:] == ["and 7 more, listed in the details."], text
        listed = details(run).split("\n")
        assert listed[0] == "12 files could not be copied:", listed
        assert sorted(listed[1:]) == lines, listed
        run.keys(end, "Return")
        assert run.exit_status() == 2
        assert not any((installed / "data/scratched").glob("*"))
    else:
        assert text.startswith("The installation has been successfully completed."), text
        run.keys(end, "Return")
        assert run.exit_status() == 0
        for name, content in TWELVE.items():
            assert (installed / name).read_bytes() == content, name
    # Every one of the twelve failed; one question, then the end box.
    assert {line.lstrip("/") for line in failed.read_text().split()} == set(TWELVE)
    assert run.windows_named(CAPTION) == {wizard, box, end}, run.seen


def test_a_folder_made_for_a_cancelled_installation_is_taken_back(fuse_medium, user, ostrel,
                                                                 tmp_path):
    m = fuse_medium()
    m.rules({"data/readme.txt": "always"})
    home = tmp_path / "programs"
    home.mkdir()
    os.utime(home, ns=(1_000_000_000_000_000_005, 1_000_000_000_000_000_005))
    before = snapshot(home)
    destination = home / "made on request"
    run, wizard = start_and_finish(ostrel, m.path, user, destination)
    question = run.window("Ostrel")
    assert run.message() == ("Question", "Directory does not exist. Would you like to create it?")
    run.keys(question, "alt+y")

    box, _ = read_error_box(run, wizard, m, "data/readme.txt")
    assert destination.is_dir()
    press(run, "Cancel Installation")
    run.gone(box)
    assert close_end_box(run, {wizard, question, box}) == (
        "Information", "The installation was cancelled. Nothing was installed.")
    assert run.exit_status() == 1
    assert snapshot(home) == before


def test_a_medium_put_back_after_it_vanished_is_read_again(fuse_medium, user, ostrel, tmp_path):
    m = fuse_medium()
    m.rules({"data/readme.txt": "vanish"})
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, m.path, user, destination)

    box, text = read_error_box(run, wizard, m, "")
    # The kernel says one or the other, by whether a read was under way
    # when the medium went.
    assert ("Transport endpoint is not connected" in text
            or "Software caused connection abort" in text), text
    # The person puts the medium back at the same place.
    m.unmount()
    m.rules({})
    m.mount()
    boxes = {wizard}
    for _ in range(10):  # one box per folder being read when it went
        press(run, "Try Again")
        run.gone(box)
        boxes.add(box)
        box = run.window(CAPTION, exclude=boxes)
        if run.message()[0] != "Error":
            break
    end = box
    assert opening(run.message()) == (CAPTION,
                                      "The installation has been successfully completed.")
    run.keys(end, "Return")
    assert run.exit_status() == 0
    for path in ("bin/probe", "config.xml", "data/readme.txt", "deep/a/b/c/file.txt"):
        assert (destination / APP / path).read_bytes() == (m.real / path).read_bytes(), path


def written_aside(destination):
    """Files of LARGE written so far: below the hidden twin of the install
    folder that an upgrade fills beside it."""
    return sum(1 for _ in destination.glob(".ostrel-*.tmp/payload/*/file*"))


LARGE = {f"payload/{n // 50}/file{n}": bytes([n % 251]) * (64 << 10) for n in range(400)}


@pytest.mark.parametrize("how", ["Cancel button", "Escape", "close box"])
def test_cancel_half_way_puts_the_earlier_version_back(how, fuse_medium, user, ostrel, tmp_path):
    m = fuse_medium(LARGE)
    m.rules({"*delay": 0.02})  # a slow drive: the copy takes many seconds
    destination = tmp_path / "dest"
    lay_earlier_version(destination / APP)
    before = snapshot(destination)
    run, wizard = start_and_finish(ostrel, m.path, user, destination)

    progress = run.window(COPYING)
    # About half of the large files written.
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        staged = written_aside(destination)
        if staged >= len(LARGE) // 2:
            break
        time.sleep(0.05)
    # The drive stops answering, so the copy cannot end before the person
    # has found the button, however loaded the machine.
    m.rules({"*delay": 0.02, "*hold": True})
    if how == "Cancel button":
        press(run, "Cancel")
    elif how == "Escape":
        run.keys(progress, "Escape")
    else:
        run.close(progress)
    question = run.window(CAPTION, exclude={wizard})
    assert run.message() == ("Question",
                             "Stop the installation? What was installed so far is removed.")
    m.rules({})
    run.keys(question, "alt+y")
    assert close_end_box(run, {wizard, question}) == (
        "Information", "The installation was cancelled. Nothing was installed.")
    assert run.exit_status() == 1
    assert snapshot(destination) == before
    assert_nothing_installed(user)


def test_a_disk_filled_by_another_program_mid_copy_rolls_back(fuse_medium, user, ostrel,
                                                              tmp_path):
    m = fuse_medium(LARGE)
    m.rules({"*delay": 0.004})
    small = tmp_path / "small"
    small.mkdir()
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=40m", "tmpfs", str(small)]).returncode:
        pytest.skip("cannot mount a tmpfs here")
    try:
        destination = small / "dest"
        lay_earlier_version(destination / APP)
        before = snapshot(destination)
        run, wizard = start_and_finish(ostrel, m.path, user, destination)
        run.window(COPYING)
        deadline = time.monotonic() + 120
        while written_aside(destination) < 20 and time.monotonic() < deadline:
            time.sleep(0.05)
        # Another program takes what is left of the disk while the drive
        # holds the copy, which then meets the full disk.
        m.rules({"*hold": True})
        with open(small / "filler", "wb") as filler:
            try:
                while True:
                    filler.write(b"\0" * (1 << 20))
                    filler.flush()
            except OSError:
                pass
        m.rules({})
        assert close_end_box(run, {wizard}) == (
            "Error", "There is not enough space on the disk for the installation. "
                     "Nothing was installed.")
        assert run.exit_status() == 1
        assert snapshot(destination) == before
        assert_nothing_installed(user)
    finally:
        subprocess.run(["umount", "-l", str(small)], check=False)


@pytest.mark.parametrize("earlier", [False, True], ids=["new", "over an earlier version"])
def test_every_file_is_on_disk_when_the_end_box_shows(earlier, medium, user, ostrel, tmp_path):
    needs_root()
    if not shutil.which("mkfs.ext4"):
        pytest.skip("mkfs.ext4 is not installed")
    m = medium()
    for n in range(40):
        (m / "data" / f"extra{n}.bin").write_bytes(bytes([n]) * (n * 3000 + 1))
    image, mounted = tmp_path / "disk.img", tmp_path / "disk"
    mounted.mkdir()
    with open(image, "wb") as f:
        f.truncate(64 << 20)
    subprocess.run(["mkfs.ext4", "-q", "-F", str(image)], check=True)
    if subprocess.run(["mount", "-o", "loop", str(image), str(mounted)]).returncode:
        pytest.skip("cannot mount a loop device here")
    copy, check = tmp_path / "after-cut.img", tmp_path / "after-cut"
    try:
        if earlier:
            lay_earlier_version(mounted / APP)
        run, wizard = start_and_finish(ostrel, m, user, mounted)
        end = run.window(CAPTION, exclude={wizard})
        # The power is cut now: what the device holds is what the image file
        # holds; the file system's own cache is lost.
        shutil.copyfile(image, copy)
        assert opening(run.message()) == (CAPTION,
                                          "The installation has been successfully completed.")
        run.keys(end, "Return")
        assert run.exit_status() == 0
        installed = {path.relative_to(mounted): path.read_bytes()
                     for path in mounted.rglob("*") if path.is_file()}
    finally:
        subprocess.run(["umount", "-l", str(mounted)], check=False)
    assert len(installed) > 40
    if earlier:
        assert installed[Path(APP, "data/readme.txt")] != b"earlier readme"
    subprocess.run(["e2fsck", "-fy", str(copy)], capture_output=True)
    check.mkdir()
    assert subprocess.run(["mount", "-o", "loop,ro", str(copy), str(check)]).returncode == 0
    try:
        for relative, content in installed.items():
            got = check / relative
            assert got.is_file(), f"{relative} missing after the power cut"
            assert got.read_bytes() == content, f"{relative} not whole after the power cut"
        # Nor does the earlier version come back, hidden beside it.
        assert {p.name for p in check.iterdir()} == {APP, "lost+found"}
    finally:
        subprocess.run(["umount", "-l", str(check)], check=False)
