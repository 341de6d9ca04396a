"""The whole installation, clicked through as a person would."""

import os
import re
import stat
import subprocess
from pathlib import Path

import pytest

from conftest import CAPTION, current_umask, opening, to_destination_page, wait_for_file

APP = "Probe App"
SHORTCUTS = "Probe Vendor/Tools"

# What the fixture medium installs: every file but the hidden ones, a linked
# file as the file it names, nothing special.
EXPECTED = {
    "Uninstall.exe", "bin/probe", "config.xml", "installer.jpg", "data/readme.txt",
    "data/naïve café.txt", "data/read-only.txt", "data/link-to-readme", "deep/a/b/c/file.txt",
    ".hidden-dir/visible.txt",
}


def add_special_entries(m):
    """Entries that must not be installed or followed, made here as git keeps none of them."""
    os.chmod(m / "data" / "read-only.txt", 0o444)
    os.symlink("readme.txt", m / "data" / "link-to-readme")
    os.symlink(".", m / "data" / "loop")
    os.mkfifo(m / "data" / "pipe")
    (m / "empty folder").mkdir()


def tree(folder):
    found = {}
    for dirpath, dirnames, filenames in os.walk(folder):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            found[os.path.relpath(path, folder)] = os.lstat(path).st_mode
    return found


def finish_at(run, wizard, destination):
    to_destination_page(run, wizard)
    run.type(wizard, str(destination))
    run.keys(wizard, "alt+f")


def entries(user):
    """The four menu entries: the user's two, then the all users' two."""
    folders = [user.data_home / "applications" / SHORTCUTS, user.data_dir / "applications" / SHORTCUTS]
    return [folder / name for folder in folders for name in (f"{APP}.desktop", "Uninstall.desktop")]


def launch(entry, user):
    user.marker.unlink(missing_ok=True)
    launched = subprocess.run(["gio", "launch", str(entry)], env=user.env, capture_output=True,
                              text=True, timeout=30)
    assert launched.returncode == 0, launched.stderr
    return wait_for_file(user.marker).splitlines()


@pytest.mark.parametrize("locale", [{"LANG": "C.UTF-8"}, {"LANG": "C", "LC_ALL": "C"}],
                         ids=["utf-8 locale", "c locale"])
def test_install_into_new_folder(locale, medium, user, ostrel, tmp_path):
    m = medium(name="medium é")
    add_special_entries(m)
    # Characters that a desktop entry must escape and a shell would expand, and
    # a '%', which GLib takes for a field code.
    destination = tmp_path / "Programs é $HOME 100% %f" / "new \"folder\" `x`"
    destination.parent.mkdir()
    run = ostrel(m, {**user.env, **locale})
    wizard = run.window(CAPTION)

    finish_at(run, wizard, destination)
    question = run.window("Ostrel")
    assert run.message() == ("Question", "Directory does not exist. Would you like to create it?")
    run.keys(question, "alt+y")
    done = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == (CAPTION, "The installation has been successfully completed.")
    run.keys(done, "Return")

    assert run.exit_status() == 0
    assert "Error" not in run.seen

    installed = destination / APP
    got = tree(installed)
    files = {p: stat.S_IMODE(mode) for p, mode in got.items() if stat.S_ISREG(mode)}
    # Each file keeps its bits less the umask, as cp does, and its owner may
    # write it; the medium's bits are the checkout's (0664 from a git
    # archive, 0644 from most clones).
    mask = current_umask()
    assert files == {p: (stat.S_IMODE(os.stat(m / p).st_mode) | 0o600) & ~mask for p in EXPECTED}
    assert files["bin/probe"] & 0o100 and files["Uninstall.exe"] & 0o100
    assert files["data/read-only.txt"] == 0o644 & ~mask
    folders = {p for p, mode in got.items() if stat.S_ISDIR(mode)}
    assert folders == {"bin", "data", "deep", "deep/a", "deep/a/b", "deep/a/b/c", ".hidden-dir"}
    assert set(got) == set(files) | folders, "links, pipes or other special entries installed"
    for path in EXPECTED:
        assert (installed / path).read_bytes() == (m / path).read_bytes(), path

    for entry in entries(user):
        assert entry.is_file(), f"{entry} missing"
        check = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
        assert check.returncode == 0 and not check.stdout.strip(), check.stdout

    # The end box's OK started the program once already (its choice is
    # ticked); the menu entry must start it again.
    assert wait_for_file(user.marker).splitlines()[1] == f"argv0={installed / 'bin' / 'probe'}"
    program, uninstaller = entries(user)[0], entries(user)[1]
    assert launch(program, user) == ["argc=0", f"argv0={installed / 'bin' / 'probe'}",
                                     f"cwd={(installed / 'bin').resolve()}"]
    assert launch(uninstaller, user) == ["argc=0", f"argv0={installed / 'Uninstall.exe'}",
                                         f"cwd={installed.resolve()}"]


def test_files_that_cannot_be_copied_are_reported_and_the_rest_installed(
        medium, user, ostrel, tmp_path):
    m = medium()
    destination = tmp_path / "dest"
    blocked = destination / APP / "data" / "readme.txt"
    blocked.mkdir(parents=True)  # a folder where a file should go
    run = ostrel(m, user.env)
    wizard = run.window(CAPTION)

    finish_at(run, wizard, destination)
    box = run.window(CAPTION, exclude={wizard})
    kind, text = run.message()
    assert kind == "Error"
    assert re.search(r"\b1\b", text.splitlines()[0]) and "data/readme.txt" in text, text
    run.keys(box, "Return")

    assert run.exit_status() == 2  # installed, with failures
    assert "Ostrel" not in run.seen, "asked to create an existing folder"
    assert blocked.is_dir()
    installed = destination / APP
    for path in ("bin/probe", "deep/a/b/c/file.txt", "config.xml", "Uninstall.exe"):
        assert (installed / path).is_file(), path
    assert all(entry.is_file() for entry in entries(user))



def test_all_users_menu_out_of_reach_still_succeeds(medium, user, ostrel, tmp_path):
    # As for a user who may not write there: the all users' entries go
    # missing without a word, the user's own are made.
    (user.data_dir / "applications").write_text("not a folder")
    destination = tmp_path / "dest"
    destination.mkdir()
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)

    finish_at(run, wizard, destination)
    done = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == (CAPTION, "The installation has been successfully completed.")
    run.keys(done, "Return")

    assert run.exit_status() == 0
    user_entries = entries(user)[:2]
    assert all(entry.is_file() for entry in user_entries)
    assert (destination / APP / "bin" / "probe").is_file()


def test_destination_that_cannot_be_made_keeps_the_wizard_open(medium, user, ostrel, tmp_path):
    destination = tmp_path / "dest"
    destination.mkdir()
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)

    wanted = tmp_path / "missing" / "folder"
    finish_at(run, wizard, wanted)  # only one level is made
    run.keys(run.window("Ostrel"), "alt+y")
    box = run.window("Error")
    # One box, which says why.
    assert run.message() == (
        "Error", f"Please choose a valid destination.\n{wanted}: No such file or directory")
    run.keys(box, "Return")
    run.gone(box)
    assert run.proc.poll() is None and not (tmp_path / "missing").exists()

    run.type(wizard, str(destination))
    run.keys(wizard, "alt+f")
    done = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == (CAPTION, "The installation has been successfully completed.")
    run.keys(done, "Return")

    assert run.exit_status() == 0
    assert (destination / APP / "bin" / "probe").is_file()
