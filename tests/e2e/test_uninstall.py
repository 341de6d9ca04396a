"""Ostrel's uninstaller, as Uninstall.exe on a medium with its list of files:
installed by the real wizard, then started from the installed folder as its
menu entry starts it. Everything of the installation goes, the menus are
clean, what the person added or changed stays and is named, a link out of
the folder is not followed, the medium itself is refused, and a run killed
part-way is finished by the next."""

import os
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import CAPTION, opening
from test_faults import APP, close_end_box, press, start_and_finish
from test_medium_list import write_list

MENU = "Probe Vendor/Tools"


def question(folder):
    return (f"Remove {APP} from this computer?\n\nThe files installed in '{folder}' and the "
            "menu entries are removed. Files you added or changed there are kept.")


def kept(folder, *paths):
    return (f"{APP} has been removed from this computer.\n\nThese files were kept in "
            f"'{folder}', since they were added or changed after the installation:\n"
            + "\n".join(paths))


@pytest.fixture
def uninstaller_medium(medium):
    """The probe medium with the built uninstaller as its Uninstall.exe and
    its list of files."""
    m = medium()
    shutil.copy2(os.environ["OSTREL_UNINSTALL_BIN"], m / "Uninstall.exe")
    write_list(m)
    return m


@pytest.fixture
def installed(uninstaller_medium, user, ostrel, tmp_path):
    """The medium installed with the real wizard into a destination of its own."""
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, uninstaller_medium, user, destination)
    assert opening(close_end_box(run, {wizard})) == (
        CAPTION, "The installation has been successfully completed.")
    assert run.exit_status() == 0
    folder = destination / APP
    for menu in (user.data_home / "applications", user.data_dir / "applications"):
        assert (menu / MENU / "Uninstall.desktop").is_file()
    return folder


def tree(folder):
    """Every entry below `folder`, links not followed, as relative paths."""
    found = []
    for dirpath, dirnames, filenames in os.walk(folder):
        for name in dirnames + filenames:
            found.append(os.path.relpath(os.path.join(dirpath, name), folder))
    return sorted(found)


def uninstall(ostrel, folder, user, env=None):
    """Starts the installed Uninstall.exe in its folder, as its menu entry
    does (Exec= the program, Path= its folder)."""
    return ostrel(folder, env or user.env, program=folder / "Uninstall.exe")


def answer_yes(run):
    """Yes to the question; the end box's kind and text, after it is closed."""
    box = run.window(CAPTION)
    press(run, "Yes")
    run.gone(box)
    return close_end_box(run, {box})


def assert_menus_clean(user):
    for menu in (user.data_home / "applications", user.data_dir / "applications"):
        assert not (menu / "Probe Vendor").exists(), sorted(os.listdir(menu))


def test_removes_the_installation_and_keeps_what_the_person_made(installed, user, ostrel,
                                                                  tmp_path):
    folder = installed
    (folder / "notes.txt").write_text("the person's own")
    (folder / "data/readme.txt").write_text("changed by the person")
    # The installed deep/ made into a link to a folder outside holding the
    # same files, byte for byte: none of them may go.
    elsewhere = tmp_path / "elsewhere"
    shutil.move(folder / "deep", elsewhere)
    os.symlink(elsewhere, folder / "deep")
    outside_before = {p.relative_to(elsewhere): p.read_bytes()
                      for p in elsewhere.rglob("*") if p.is_file()}
    assert outside_before

    run = uninstall(ostrel, folder, user)
    box = run.window(CAPTION)
    assert run.message() == ("Question", question(folder))
    press(run, "Yes")
    run.gone(box)
    end = run.window(CAPTION, exclude={box})
    assert run.message() == ("Information",
                             kept(folder, "data/readme.txt", "deep", "notes.txt"))
    run.keys(end, "Return")
    assert run.exit_status() == 2

    left = tree(folder)
    assert left == ["data", "data/readme.txt", "deep", "notes.txt"], left
    assert (folder / "data/readme.txt").read_text() == "changed by the person"
    assert os.readlink(folder / "deep") == str(elsewhere)
    assert {p.relative_to(elsewhere): p.read_bytes()
            for p in elsewhere.rglob("*") if p.is_file()} == outside_before
    assert_menus_clean(user)


def test_removes_everything_when_nothing_was_changed(installed, user, ostrel):
    run = uninstall(ostrel, installed, user)
    assert answer_yes(run) == ("Information", f"{APP} has been removed from this computer.")
    assert run.exit_status() == 0
    assert not installed.exists()
    assert installed.parent.is_dir()
    assert_menus_clean(user)


def test_refuses_on_the_medium_itself(uninstaller_medium, user, ostrel):
    before = tree(uninstaller_medium)
    run = uninstall(ostrel, uninstaller_medium, user)
    box = run.window(CAPTION)
    assert run.message() == (
        "Error", f"The folder '{uninstaller_medium}' is not an installed copy of {APP}: an "
        "installation's folder is named after the application. Nothing was removed.")
    run.keys(box, "Return")
    assert run.exit_status() == 4
    assert tree(uninstaller_medium) == before


def test_a_second_run_finishes_what_a_killed_one_began(installed, user, ostrel):
    folder = installed
    listed = (folder / "SHA256SUMS").read_text().count("\n")
    env = dict(user.env, LD_PRELOAD=os.environ["OSTREL_KILL_AT_REMOVAL_LIB"],
               OSTREL_KILL_AT_REMOVAL="2")
    run = uninstall(ostrel, folder, user, env)
    box = run.window(CAPTION)
    press(run, "Yes")
    assert run.exit_status() == -9  # killed right after the second removal
    left = [p for p in tree(folder) if (folder / p).is_file()]
    # Part-way: two files gone, the rest and the menu entries still there.
    assert len(left) == listed + 1 - 2, left
    assert (user.data_home / "applications" / MENU / "Uninstall.desktop").exists()

    run = uninstall(ostrel, folder, user)
    assert answer_yes(run) == ("Information", f"{APP} has been removed from this computer.")
    assert run.exit_status() == 0
    assert not folder.exists()
    assert_menus_clean(user)


def test_the_menu_entry_starts_it_in_the_installed_folder(installed, user):
    """The entry the wizard wrote leads to the installed uninstaller, which
    the runs above start exactly so."""
    entry = (user.data_home / "applications" / MENU / "Uninstall.desktop").read_text()
    assert f'Exec="{installed}/Uninstall.exe"' in entry.splitlines()
    assert f"Path={installed}" in entry.splitlines()
    assert subprocess.run(["cmp", installed / "Uninstall.exe",
                           os.environ["OSTREL_UNINSTALL_BIN"]]).returncode == 0
    assert Path(installed / "SHA256SUMS").is_file()
