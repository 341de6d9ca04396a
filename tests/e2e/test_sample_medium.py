"""The sample medium that scripts/demo opens: installed through the wizard,
its program starts from the menu entry, and its uninstaller removes it all."""

import os
import shutil
import subprocess
import time

import pytest

from conftest import ROOT, opening, to_destination_page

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


@pytest.fixture
def sample_windows():
    """Closes whatever windows the sample left open."""
    yield
    for name in (APP, f"Uninstall {APP}"):
        for wid in visible_named(name):
            subprocess.run(["xdotool", "windowkill", wid], timeout=10)


def test_sample_installs_runs_and_uninstalls(user, ostrel, tmp_path, sample_windows):
    m = tmp_path / "medium"
    shutil.copytree(ROOT / "examples" / "medium", m)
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

    # The menu's "Uninstall" asks first; Return keeps the clock.
    subprocess.run(["gio", "launch", str(menus[0] / "Uninstall.desktop")], env=user.env,
                   check=True, timeout=30)
    question = wait_visible(f"Uninstall {APP}")
    subprocess.run(["xdotool", "windowfocus", "--sync", question, "key", "Return"], timeout=10)
    deadline = time.monotonic() + 20
    while visible_named(f"Uninstall {APP}") and time.monotonic() < deadline:
        time.sleep(0.2)
    assert not visible_named(f"Uninstall {APP}")
    assert (installed / "bin" / "tern-clock").is_file()

    uninstall = subprocess.run([str(installed / "Uninstall.exe"), "--yes"], env=user.env,
                               capture_output=True, text=True, timeout=30)
    assert uninstall.returncode == 0, uninstall.stderr
    assert not installed.exists()
    assert destination.is_dir(), "the chosen folder itself is not the uninstaller's"
    for menu in menus:
        assert not menu.exists()
    assert (menus[0].parent).is_dir()


def test_sample_uninstaller_leaves_the_medium_alone(tmp_path, user):
    m = tmp_path / "medium"
    shutil.copytree(ROOT / "examples" / "medium", m)
    refused = subprocess.run([str(m / "Uninstall.exe"), "--yes"], env=user.env,
                             capture_output=True, text=True, timeout=30)
    assert refused.returncode == 1
    assert (m / "Uninstall.exe").is_file() and (m / "config.xml").is_file()
