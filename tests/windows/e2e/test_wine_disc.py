"""Installing from a CD under Wine, from the suite's drive D: (a CD-ROM drive
in Wine's drive settings, made by scripts/test-windows), with every file on
it read-only as a CD's are, over an earlier installation from such a disc
whose files are read-only too: the installation replaces them, and the
files it leaves are the person's to change."""

import os
import shutil
import stat
from pathlib import Path

import pytest

from conftest import APP, CAPTION, to_destination_page, windows_path

COMPLETED = "The installation has been successfully completed."


@pytest.fixture
def cd(medium):
    """The fixture medium on drive D:, read-only as a CD; its host path."""
    prefix = Path(os.environ.get("WINEPREFIX", Path.home() / ".wine"))
    drive = prefix / "dosdevices" / "d:"
    if not drive.is_dir():
        pytest.skip("no drive D: in this prefix (scripts/test-windows makes it)")
    disc = drive.resolve() / "Probe CD"
    shutil.rmtree(disc, ignore_errors=True)
    shutil.copytree(medium(), disc)
    for path in [*disc.rglob("*"), disc]:
        path.chmod(0o555 if path.is_dir() else 0o444)
    yield disc
    for path in [disc, *disc.rglob("*")]:
        path.chmod(0o755 if path.is_dir() else 0o644)
    shutil.rmtree(disc)


def writable(path):
    """Wine shows a file without write bits as read-only."""
    return bool(path.stat().st_mode & stat.S_IWUSR)


def test_a_cd_installs_over_a_read_only_earlier_version(cd, menus, ostrel, tmp_path):
    destination = tmp_path / "Programs"
    earlier = destination / APP
    for relative in ("config.xml", "data/readme.txt", "bin/probe.exe"):
        (earlier / relative).parent.mkdir(parents=True, exist_ok=True)
        (earlier / relative).write_bytes(b"earlier version")
        (earlier / relative).chmod(0o444)
    (earlier / "data/mine.txt").write_bytes(b"the person's own")
    assert not any(writable(p) for p in cd.rglob("*") if p.is_file())

    run = ostrel(cd)
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)
    run.type_into(wizard, "Edit", windows_path(destination))
    run.press(wizard, "Finish")
    box = run.window(CAPTION, exclude={wizard.hwnd})
    assert COMPLETED in "\n".join(box.texts())
    run.press(box, "OK")
    assert run.exit_status() == 0

    for file in (p for p in cd.rglob("*") if p.is_file()):
        relative = file.relative_to(cd)
        if any(part.startswith(".") for part in relative.parts):
            continue  # hidden: not installed
        installed = earlier / relative
        assert installed.read_bytes() == file.read_bytes(), relative
        assert writable(installed), f"{relative} installed read-only"
    assert (earlier / "data/mine.txt").read_bytes() == b"the person's own"
