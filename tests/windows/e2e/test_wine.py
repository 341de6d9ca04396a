"""The real ostrel.exe under Wine: installing, the boxes that end it, "Run
from CD" and leaving through the licence page."""

import re

import pytest

from conftest import (APP, CAPTION, CHECK_EXE, EXE, SHORTCUTS, VERSION, inspector,
                      programs_folders, read_link, screenshot, to_destination_page,
                      wait_for_file, windows_path, _hex)

COMPLETED = "The installation has been successfully completed."
# What the medium holds less the file Wine marks hidden (its name begins with a dot).
INSTALLED = {"Uninstall.exe", "config.xml", "installer.jpg", "bin", "bin/probe.exe", "data",
             "data/readme.txt", "data/naïve café.txt", "deep", "deep/a", "deep/a/b",
             "deep/a/b/c", "deep/a/b/c/file.txt"}


def tree(root):
    return {p.relative_to(root).as_posix() for p in root.rglob("*")}


def finish_at(run, wizard, destination):
    to_destination_page(run, wizard)
    run.type_into(wizard, "Edit", windows_path(destination))
    run.press(wizard, "Finish")


def box_text(box):
    return "\n".join(box.texts())


def end_box_of_one_failed_file(run, destination):
    """Finish at `destination`; the end box, which reports one file not
    copied, and its text."""
    wizard = run.window(CAPTION)
    finish_at(run, wizard, destination)
    box = run.window(CAPTION, exclude={wizard.hwnd})
    text = box_text(box)
    assert re.search(r"\b1 file could not be copied", text), text
    return box, text


def test_install_into_destination_with_spaces_and_non_ascii(medium, menus, ostrel, tmp_path):
    m = medium()
    # Latin-1 only: Wine keeps a link's target in the ANSI code page, so
    # other characters would read back as "?" (the medium's path has CJK).
    destination = tmp_path / "Programme für Äpps"
    destination.mkdir()
    run = ostrel(m)
    wizard = run.window(CAPTION)
    assert "Welcome to the probe. Grüße, 日本語." in wizard.texts()
    screenshot("wizard-welcome")

    to_destination_page(run, wizard)
    run.type_into(wizard, "Edit", windows_path(destination))
    screenshot("wizard-destination")
    run.press(wizard, "Finish")
    box = run.window(CAPTION, exclude={wizard.hwnd})
    installed = destination / APP
    assert box_text(box) == (f"{COMPLETED}\n\n{APP} was installed in this folder:\n"
                             f"{windows_path(installed)}")
    # Wine's token reads as elevated, so the program is started through the
    # desktop's shell; offered only when that shell is there.
    start = [b for b in box.buttons() if b.label == f"Start {APP} now"]
    assert len(start) == 1, [b.label for b in box.buttons()]
    screenshot("end-box")
    run.press(box, "OK")
    assert run.exit_status() == 0

    # Started in its own folder, as its link starts it.
    started = wait_for_file(installed / "bin" / "started.txt")
    lines = started.read_text(encoding="utf-8").splitlines()
    program = windows_path(installed) + "\\bin\\probe.exe"
    assert lines[0].strip() in (program, f'"{program}"'), lines
    assert lines[1] == program.rsplit("\\", 1)[0], lines
    assert tree(installed) == INSTALLED | {"bin/started.txt"}
    assert (installed / "data" / "naïve café.txt").read_text() == "café\n"
    program = windows_path(installed) + "\\bin\\probe.exe"
    for programs in programs_folders():
        folder = programs.joinpath(*SHORTCUTS)
        assert sorted(p.name for p in folder.iterdir()) == [f"{APP}.lnk", "Uninstall.lnk"]
        assert read_link(folder / f"{APP}.lnk") == (program, program.rsplit("\\", 1)[0], APP)
        assert read_link(folder / "Uninstall.lnk") == (
            windows_path(installed) + "\\Uninstall.exe", windows_path(installed),
            f"Uninstall {APP}")


@pytest.mark.parametrize("fault", ["no config.xml", "no grammar"])
def test_unusable_config_shows_the_box_and_exits_255(fault, medium, ostrel):
    m = medium(overlay=None if fault == "no config.xml" else "no_grammar")
    if fault == "no config.xml":
        (m / "config.xml").unlink()
    run = ostrel(m)
    box = run.window("Error")
    assert "Problem encountered loading config.xml" in box_text(box), box_text(box)
    assert "Application will now exit." in box_text(box)
    run.press(box, "OK")
    assert run.exit_status() == 255
    assert {w.title for w in run.seen} == {"Error"}, "another window appeared"


def test_a_file_that_cannot_be_copied_is_reported(medium, menus, ostrel, tmp_path):
    m = medium()
    destination = tmp_path / "dest"
    blocked = destination / APP / "data" / "readme.txt"
    blocked.mkdir(parents=True)  # a folder where a file should go
    run = ostrel(m)
    box, text = end_box_of_one_failed_file(run, destination)
    assert windows_path(blocked) in text, text
    run.press(box, "OK")
    assert run.exit_status() == 2  # installed, with failures
    assert tree(destination / APP) == INSTALLED | {"data/readme.txt"}
    assert blocked.is_dir()


def test_names_the_target_folds_together_install_one_file_and_report_the_other(
        medium, menus, ostrel, tmp_path):
    # Wine folds case wherever it looks a name up, as Windows does; the
    # medium, written from outside, holds both spellings.
    m = medium()
    first = (m / "data" / "readme.txt").read_bytes()
    (m / "data" / "README.TXT").write_bytes(b"the other spelling")
    destination = tmp_path / "dest"
    destination.mkdir()
    run = ostrel(m)
    box, text = end_box_of_one_failed_file(run, destination)
    assert "another file of the medium has the same name here" in text, text
    run.press(box, "OK")
    assert run.exit_status() == 2  # installed, with failures
    # Two threads copy: either spelling may arrive first; the other is the
    # one reported, and the installed file is whole.
    installed = [p for p in (destination / APP / "data").iterdir()
                 if p.name.lower() == "readme.txt"]
    assert len(installed) == 1, installed
    reported = {"README.TXT": "readme.txt", "readme.txt": "README.TXT"}[installed[0].name]
    assert windows_path(destination / APP / "data" / reported) in text, text
    assert installed[0].read_bytes() == (first if installed[0].name == "readme.txt"
                                         else b"the other spelling")


def test_run_from_cd_from_a_medium_path_with_spaces(medium, menus, ostrel):
    m = medium(name="CD drive (D) ü 日本")
    run = ostrel(m)
    wizard = run.window(CAPTION)
    run.press(wizard, "Run from CD")
    assert run.exit_status() == 0
    started = wait_for_file(m / "bin" / "started.txt").read_text(encoding="utf-8").splitlines()
    program = windows_path(m) + "\\bin\\probe.exe"
    assert started[0].strip() in (program, f'"{program}"'), started
    assert started[1] == windows_path(m), started
    assert not any(f.joinpath(SHORTCUTS[0]).exists() for f in menus)


def test_disagree_then_yes_quits_without_installing(medium, menus, ostrel):
    m = medium()
    run = ostrel(m)
    wizard = run.window(CAPTION)
    run.press(wizard, "Next >")
    run.press(wizard, "Disagree")
    box = run.window("Quit")
    assert "Quit installation?" in box_text(box), box_text(box)
    run.press(box, "Yes")
    assert run.exit_status() == 0
    assert not any(f.joinpath(SHORTCUTS[0]).exists() for f in menus)


def resources(path):
    """(resource types, icon entries, version texts, manifest) of an executable."""
    lines = inspector("resources", _hex(windows_path(path))).splitlines()
    head = lines[:lines.index("manifest")] if "manifest" in lines else lines
    manifest = "\n".join(lines[len(head) + 1:])
    types = sorted(line for line in head if line.startswith("type "))
    icons = sorted(line for line in head if line.startswith("icon "))
    version = dict(line[len("version "):].split("\t", 1) for line in head
                   if line.startswith("version "))
    return types, icons, version, manifest


@pytest.mark.parametrize("program, description", [
    (EXE, "Ostrel setup wizard"),
    (CHECK_EXE, "Ostrel medium checker"),
], ids=["ostrel", "ostrel-check"])
def test_the_executables_carry_their_version(program, description):
    _, _, version, manifest = resources(program)
    assert version == {
        "fixed": VERSION + ".0",
        "FileDescription": description,
        "FileVersion": VERSION,
        "ProductName": "Ostrel",
        "ProductVersion": VERSION,
        "LegalCopyright": version.get("LegalCopyright", "-"),
        "OriginalFilename": program.rsplit("/", 1)[-1],
    }
    assert re.fullmatch(r"Copyright \(C\) \d{4} .+", version["LegalCopyright"])
    # Neither asks for administrator rights.
    assert 'requestedExecutionLevel level="asInvoker"' in manifest


def test_the_wizard_carries_its_icon_manifest_and_version_and_nothing_else():
    types, icons, _, manifest = resources(EXE)
    # RT_ICON, RT_GROUP_ICON, RT_VERSION and RT_MANIFEST: no menu, no other
    # bitmaps or icons.
    assert types == ["type 14", "type 16", "type 24", "type 3"]
    assert icons == ["icon 16x16 4", "icon 32x32 4"]
    assert 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' in manifest
    assert 'requestedExecutionLevel level="asInvoker"' in manifest
    assert "PerMonitorV2" in manifest
