"""The assembled medium starts the wizard with itself as the working folder,
wherever it is mounted: through the Setup script (also when the medium
grants no execute permission) and through Setup.desktop, launched the way a
file manager launches it."""

import os
import shlex
import shutil
import subprocess
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parents[1] / "e2e"))
from x11 import ask_to_close  # noqa: E402  (shared with the end-to-end tests)

MEDIUM = Path(os.environ["OSTREL_MEDIUM"])
# A command that runs the launcher in another userland (see scripts/lib/in-root).
RUN_IN = shlex.split(os.environ.get("OSTREL_RUN_IN", ""))
CAPTION = "Tern Clock Setup"  # the sample medium's Caption
# Spaces, quotes, shell and desktop-entry specials, non-ASCII.
MOUNT_NAME = "Tern CD \"1\" 'a' $HOME `id` 100% %k \\ ü"

LAUNCH_DESKTOP_FILE = """
import sys, gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
sys.exit(0 if Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).launch([], None) else 1)
"""


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)


def wait_for_wizard(timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdotool("search", "--onlyvisible", "--name", f"^{CAPTION}$").stdout.split()
        if found:
            pid = xdotool("getwindowpid", found[0]).stdout.strip()
            if pid:
                return found[0], int(pid)
        time.sleep(0.1)
    raise AssertionError(f"no window named {CAPTION!r} within {timeout} s")


def seen_inside(pid, link):
    """A /proc link of the process as the process itself sees it: the host
    sees a path inside another userland below that userland's root."""
    target, root = Path(os.readlink(f"/proc/{pid}/{link}")), Path(os.readlink(f"/proc/{pid}/root"))
    return Path("/") / target.relative_to(root)


def wait_gone(pid, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            # A zombie has ended: it only waits for its parent (this test,
            # when the launcher exec'd the wizard).
            if Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] == "Z":
                return
        except (FileNotFoundError, ProcessLookupError):
            return
        time.sleep(0.1)
    raise AssertionError(f"ostrel (pid {pid}) still running after {timeout} s")


@pytest.fixture
def env(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    temp = tmp_path / "temp"
    temp.mkdir()
    return {**{k: v for k, v in os.environ.items() if not k.startswith("OSTREL_")},
            "HOME": str(home), "TMPDIR": str(temp), "NO_AT_BRIDGE": "1", "LANG": "C.UTF-8"}


@pytest.mark.parametrize("how, executable", [
    ("Setup", True),
    ("Setup.desktop", True),
    # A FAT stick or a noexec mount: no file on the medium can be executed.
    ("Setup.desktop", False),
    ("sh Setup", False),
])
def test_launcher_starts_the_wizard_in_the_medium(how, executable, tmp_path, env):
    mounted = tmp_path / "media" / MOUNT_NAME
    shutil.copytree(MEDIUM, mounted)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    if not executable:
        for name in ("ostrel", "Setup", "Setup.desktop"):
            (mounted / name).chmod(0o644)

    command = {
        "Setup": [str(mounted / "Setup")],
        "sh Setup": ["sh", str(mounted / "Setup")],
        "Setup.desktop": ["/usr/bin/python3", "-c", LAUNCH_DESKTOP_FILE,
                          str(mounted / "Setup.desktop")],
    }[how]
    launcher = subprocess.Popen([*RUN_IN, *command], cwd=elsewhere, env=env)
    try:
        wizard, pid = wait_for_wizard()
        assert seen_inside(pid, "cwd") == mounted
        program = seen_inside(pid, "exe")
        if executable:
            assert program == mounted / "ostrel"
        else:
            assert program.parent.parent == Path(env["TMPDIR"]), program

        # Closing the window cancels the wizard; a request that comes while
        # GTK is still setting the window up can be lost, so ask again.
        for _ in range(5):
            ask_to_close(wizard)
            try:
                wait_gone(pid, timeout=6.0)
                break
            except AssertionError:
                continue
        wait_gone(pid)
        if how != "Setup.desktop":
            assert launcher.wait(timeout=30) == 0  # the wizard's own status
        # The launcher's shell removes the private copy just after the wizard ends.
        temp = Path(env["TMPDIR"])
        deadline = time.monotonic() + 10.0
        while list(temp.iterdir()) and time.monotonic() < deadline:
            time.sleep(0.1)
        assert list(temp.iterdir()) == [], "the private copy was left behind"
    finally:
        if launcher.poll() is None:
            launcher.kill()
        launcher.wait(timeout=10)
        # Whatever is still on screen from this test.
        for wid in xdotool("search", "--name", f"^{CAPTION}$").stdout.split():
            xdotool("windowkill", wid)


def test_medium_holds_the_sample_the_binaries_both_launchers_and_its_list():
    sample = Path(os.environ.get("OSTREL_ROOT", Path(__file__).parents[2])) / "examples" / "medium"
    names = {p.name for p in MEDIUM.iterdir()}
    assert names == {p.name for p in sample.iterdir()} | {
        "ostrel", "Setup", "Setup.desktop", "Uninstall.exe", "SHA256SUMS"}
    for name in ("ostrel", "Setup", "Uninstall.exe"):
        assert os.access(MEDIUM / name, os.X_OK), name
    if os.environ.get("OSTREL_UNINSTALL_BIN"):
        assert (MEDIUM / "Uninstall.exe").read_bytes() == \
            Path(os.environ["OSTREL_UNINSTALL_BIN"]).read_bytes()
    # Every file the wizard installs is listed, and the system's tool agrees.
    check = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=MEDIUM,
                           capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr
    listed = {line.split("  ", 1)[1].removeprefix("./")
              for line in (MEDIUM / "SHA256SUMS").read_text().splitlines()}
    files = {str(p.relative_to(MEDIUM)) for p in MEDIUM.rglob("*")
             if p.is_file() and not p.name.startswith(".") and p.name != "SHA256SUMS"}
    assert listed == files
    validate = subprocess.run(["desktop-file-validate", str(MEDIUM / "Setup.desktop")],
                              capture_output=True, text=True)
    assert validate.returncode == 0 and validate.stdout == "", validate.stdout
