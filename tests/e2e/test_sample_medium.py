"""The sample medium that scripts/demo opens, made ready as a publisher
makes it (Ostrel's uninstaller as Uninstall.exe, the list of its files
last): installed through the wizard, its program starts from the menu
entry, and its uninstaller, started from the menu, removes it all."""

import os
import shutil
import subprocess
import time

import pytest

from conftest import ROOT, opening, to_destination_page
from test_medium_list import write_list

CAPTION = "Tern Clock Setup"
APP = "Tern Clock"
SHORTCUTS = "Tern Software"


def visible_named(name):
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                          capture_output=True, text=True)
    return done.stdout.split()


def wait_visible(name, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = visible_named(name)
        if found:
            return found[0]
        time.sleep(0.2)
    raise AssertionError(f"no window named {name!r} within {timeout} s")


def sample_medium(tmp_path):
    m = tmp_path / "medium"
    shutil.copytree(ROOT / "examples" / "medium", m)
    shutil.copy2(os.environ["OSTREL_UNINSTALL_BIN"], m / "Uninstall.exe")
    write_list(m)
    return m


@pytest.fixture
def sample_windows():
    """Closes whatever windows the sample left open."""
    yield
    for name in (APP, CAPTION):
        for wid in visible_named(name):
            subprocess.run(["xdotool", "windowkill", wid], timeout=10)


def test_sample_installs_runs_and_uninstalls(user, ostrel, tmp_path, sample_windows):
    m = sample_medium(tmp_path)
    destination = tmp_path / "apps"
    run = ostrel(m, user.env)
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)
    run.type(wizard, str(destination))
    run.keys(wizard, "alt+f")
    run.keys(run.window("Ostrel"), "alt+y")
    done = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == (CAPTION,
                                      "The installation has been successfully completed.")
    run.keys(done, "Return")
    assert run.exit_status() == 0
    # Its "Start Tern Clock now", ticked, opens the clock; closed again, so
    # that the menu entry's own window is told apart below.
    clock = wait_visible(APP)
    subprocess.run(["xdotool", "windowkill", clock], timeout=10)
    wait_gone(APP)

    installed = destination / APP
    assert sorted(p.name for p in installed.iterdir()) == sorted(p.name for p in m.iterdir())
    assert os.access(installed / "bin" / "tern-clock", os.X_OK)
    menus = [user.data_home / "applications" / SHORTCUTS, user.data_dir / "applications" / SHORTCUTS]
    for menu in menus:
        assert sorted(p.name for p in menu.iterdir()) == ["Tern Clock.desktop", "Uninstall.desktop"]

    # The menu entry opens the clock's window.
    assert not visible_named(APP)
    subprocess.run(["gio", "launch", str(menus[0] / "Tern Clock.desktop")], env=user.env,
                   check=True, timeout=30)
    wait_visible(APP)

    # The menu's "Uninstall" asks first; Escape keeps the clock.
    subprocess.run(["gio", "launch", str(menus[0] / "Uninstall.desktop")], env=user.env,
                   check=True, timeout=30)
    question = wait_visible(CAPTION)
    subprocess.run(["xdotool", "windowfocus", "--sync", question, "key", "Escape"], timeout=10)
    wait_gone(CAPTION)
    assert (installed / "bin" / "tern-clock").is_file()

    # Asked again, Return: Yes, the default; then the end box.
    subprocess.run(["gio", "launch", str(menus[0] / "Uninstall.desktop")], env=user.env,
                   check=True, timeout=30)
    question = wait_visible(CAPTION)
    subprocess.run(["xdotool", "windowfocus", "--sync", question, "key", "Return"], timeout=10)
    deadline = time.monotonic() + 30
    while installed.exists() and time.monotonic() < deadline:
        time.sleep(0.2)
    end = wait_visible(CAPTION)
    subprocess.run(["xdotool", "windowfocus", "--sync", end, "key", "Return"], timeout=10)
    wait_gone(CAPTION)
    assert not installed.exists()
    assert destination.is_dir(), "the chosen folder itself is not the uninstaller's"
    for menu in menus:
        assert not menu.exists()
    assert (menus[0].parent).is_dir()


def wait_gone(name, timeout=20):
    deadline = time.monotonic() + timeout
    while visible_named(name) and time.monotonic() < deadline:
        time.sleep(0.2)
    assert not visible_named(name)


def test_sample_uninstaller_leaves_the_medium_alone(tmp_path, user, ostrel):
    m = sample_medium(tmp_path)
    run = ostrel(m, user.env, program=m / "Uninstall.exe")
    box = run.window(CAPTION)
    kind, text = run.message()
    assert kind == "Error" and "is not an installed copy of Tern Clock" in text, text
    run.keys(box, "Return")
    assert run.exit_status() == 4
    assert (m / "Uninstall.exe").is_file() and (m / "config.xml").is_file()
