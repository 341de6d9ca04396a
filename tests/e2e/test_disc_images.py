"""Installing from real disc images, as the common ways of mastering a disc
make them: Rock Ridge "rationalised" (genisoimage -r, every write bit
cleared), Joliet only and plain ISO 9660 (no modes at all: read and run
for everybody, written by nobody, as Linux mounts them). The images are served through FUSE as a drive would
show them (bench/drive_model.py), since the kernel here may lack iso9660.
Whatever the disc says, the installed files are the person's to change."""

import os
import shutil
import stat
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import CAPTION, current_umask, opening, to_destination_page

APP = "Probe App"
DRIVE_MODEL = Path(__file__).parents[2] / "bench" / "drive_model.py"
COMPLETED = (CAPTION, "The installation has been successfully completed.")

MASTERINGS = {
    "rock ridge rationalised": ["-r", "-J"],
    "joliet only": ["-J"],
    "plain iso 9660": ["-l"],  # names of up to 31 characters, as most such discs
}


def needs_disc_tools():
    if os.geteuid() != 0:
        pytest.skip("mounting a file system needs root")
    if not Path("/dev/fuse").exists():
        pytest.skip("no /dev/fuse on this machine")
    try:
        import fusepy  # noqa: F401
    except ImportError:
        pytest.skip("python3-fusepy is not installed (scripts/setup)")
    if not shutil.which("genisoimage"):
        pytest.skip("genisoimage is not installed (scripts/setup)")


@pytest.fixture
def disc(tmp_path):
    """Masters a folder into an image with genisoimage's `options` and
    mounts it; the mount's path."""
    needs_disc_tools()
    mounted = []

    def make(folder, options):
        image = tmp_path / "disc.iso"
        subprocess.run(["genisoimage", "-quiet", *options, "-o", str(image), str(folder)],
                       check=True)
        where = tmp_path / "disc"
        where.mkdir()
        proc = subprocess.Popen([sys.executable, str(DRIVE_MODEL), str(image), str(where),
                                 "--profile", "usb", "--scale", "0.001"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        mounted.append((where, proc))
        deadline = time.monotonic() + 60
        while not os.path.ismount(where):
            if time.monotonic() > deadline or proc.poll() is not None:
                raise AssertionError("the disc did not mount")
            time.sleep(0.05)
        return where

    yield make
    for where, proc in mounted:
        subprocess.run(["fusermount3", "-uz", str(where)], check=False, capture_output=True)
        if proc.poll() is None:
            proc.kill()
        proc.wait(timeout=10)


def entries(root):
    """Every visible entry below `root` (hidden ones are not installed)."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(".")]
        for name in dirnames + [f for f in filenames if not f.startswith(".")]:
            path = Path(dirpath) / name
            found[path.relative_to(root).as_posix()] = path.lstat()
    return found


@pytest.mark.parametrize("mastering", MASTERINGS, ids=list(MASTERINGS))
def test_files_installed_from_a_read_only_disc_are_the_persons(mastering, disc, medium, user,
                                                                 ostrel, tmp_path):
    source = medium(name="disc content")
    os.chmod(source / "bin" / "probe", 0o755)
    m = disc(source, MASTERINGS[mastering])
    on_disc = entries(m)
    assert on_disc and not any(st.st_mode & 0o222 for st in on_disc.values()), \
        "the disc is not read-only"

    destination = tmp_path / "Programs"
    destination.mkdir()
    run = ostrel(m, user.env)
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)
    run.type(wizard, str(destination))
    run.keys(wizard, "alt+f")
    done = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == COMPLETED
    run.keys(done, "Return")
    assert run.exit_status() == 0

    installed = entries(destination / APP)
    assert set(installed) == set(on_disc)
    mask = current_umask()
    for path, st in installed.items():
        disc_mode = stat.S_IMODE(on_disc[path].st_mode)
        if stat.S_ISDIR(st.st_mode):
            assert st.st_mode & 0o700 == 0o700 & ~mask, path
            continue
        # The disc's execute and read bits travel; the owner may write.
        assert stat.S_IMODE(st.st_mode) == (disc_mode | 0o600) & ~mask, path
        assert (destination / APP / path).read_bytes() == (m / path).read_bytes(), path
    assert installed["bin/probe"].st_mode & 0o100
