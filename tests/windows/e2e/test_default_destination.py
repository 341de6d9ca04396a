"""Next, Next, Finish as a user without administrator rights: with
"C:\\Program Files" and the all users' Start menu read-only for real (bind
mounts in this test's private mount namespace; see in_private_mounts.sh),
the wizard offers the user's own programs folder, installs there and writes
the user's two links only. With both writable, it installs into Program
Files and writes both menus, as "Run as administrator" does."""

import os
import shutil
import subprocess
import time
from contextlib import contextmanager
from pathlib import Path

import pytest

from conftest import (APP, CAPTION, SHORTCUTS, WINDOW_TIMEOUT, _prefix_folder,
                      programs_folders, to_destination_page)

COMPLETED = "The installation has been successfully completed."
CREATE = "Directory does not exist. Would you like to create it?"


@pytest.fixture(scope="module", autouse=True)
def private_mounts():
    host = os.environ.get("OSTREL_HOST_MOUNTS")
    if not host or os.readlink("/proc/self/ns/mnt") == host:
        pytest.fail("run through tests/windows/e2e/in_private_mounts.sh: this test mounts")


@contextmanager
def read_only(*folders):
    mounted = []
    try:
        for folder in folders:
            subprocess.run(["mount", "--bind", folder, folder], check=True)
            mounted.append(folder)
            subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=True)
        yield
    finally:
        for folder in reversed(mounted):
            subprocess.run(["umount", folder], check=True)


def on_drive_c(path):
    """The C: name of a host path inside the prefix's drive_c."""
    return "C:\\" + str(path.relative_to(_prefix_folder())).replace("/", "\\")


def user_program_files():
    """The prefix's %LOCALAPPDATA%\\Programs, as a host path."""
    users = [u for u in _prefix_folder("users").glob("*/AppData/Local")
             if u.parts[-3] != "Public"]
    assert len(users) == 1, users
    return users[0] / "Programs"


@pytest.fixture
def places():
    """Program Files, the user's programs folder and both menus, without
    what this test installs, before and after."""
    program_files = _prefix_folder("Program Files")
    own = user_program_files()
    user_menu, all_menu = programs_folders()

    def clean():
        for folder in (program_files / APP, own / APP, user_menu / SHORTCUTS[0],
                       all_menu / SHORTCUTS[0]):
            shutil.rmtree(folder, ignore_errors=True)
    clean()
    yield program_files, own, user_menu, all_menu
    clean()


def next_next_finish(run):
    """Installs into the folder the wizard offers, as a user who changes
    nothing; returns that folder and the text of the box that ends it."""
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)
    current = run.refresh(wizard)
    offered = next(c.text for c in current.controls if c.visible and c.cls == "Edit")
    run.press(wizard, "Finish")
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while time.monotonic() < deadline:
        for w in run._look():
            text = "\n".join(w.texts())
            # The user's programs folder may not exist yet in a fresh prefix.
            if w.title == "Ostrel" and CREATE in text:
                run.press(w, "Yes")
                run.gone(w)
            elif (w.title == CAPTION and w.hwnd != wizard.hwnd
                  and any(b.label == "OK" for b in w.buttons())):
                run.press(w, "OK")
                return offered, text
        time.sleep(0.2)
    raise AssertionError(f"no closing box; seen: {[w.title for w in run.seen]}")


def links(menu):
    folder = menu.joinpath(*SHORTCUTS)
    return sorted(p.name for p in folder.iterdir()) if folder.is_dir() else []


def test_without_administrator_rights_installs_for_the_user(medium, places, ostrel):
    program_files, own, user_menu, all_menu = places
    with read_only(program_files, all_menu):
        run = ostrel(medium())
        offered, text = next_next_finish(run)
        assert run.exit_status() == 0
    assert offered.lower() == on_drive_c(own).lower(), offered
    assert COMPLETED in text, text
    assert (own / APP / "bin" / "probe.exe").is_file()
    assert not (program_files / APP).exists()
    assert links(user_menu) == [f"{APP}.lnk", "Uninstall.lnk"]
    assert links(all_menu) == []
    # Nothing of the trial folders is left behind.
    assert not [p for p in program_files.iterdir() if p.name.startswith("ostrel-probe")]


def test_with_administrator_rights_installs_for_everybody(medium, places, ostrel):
    program_files, own, user_menu, all_menu = places
    run = ostrel(medium())
    offered, text = next_next_finish(run)
    assert run.exit_status() == 0
    assert offered == "C:\\Program Files", offered
    assert COMPLETED in text, text
    assert (program_files / APP / "bin" / "probe.exe").is_file()
    assert not (own / APP).exists()
    assert links(user_menu) == links(all_menu) == [f"{APP}.lnk", "Uninstall.lnk"]
    assert not [p for p in program_files.iterdir() if p.name.startswith("ostrel-probe")]
    assert not [p for p in all_menu.iterdir() if p.name.startswith("ostrel-probe")]
