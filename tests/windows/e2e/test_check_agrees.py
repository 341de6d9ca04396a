"""ostrel-check.exe says what ostrel.exe does: on each of the checker's
fixture media, the wizard refuses config.xml (the error box, status 255)
exactly when the checker exits with 1, and otherwise opens titled with the
Caption the checker reported. Windows' own name rules included."""

import json
import re
import shutil
import subprocess

import pytest

from conftest import CHECK_EXE, DATA, WINE, inspector, windows_path

CHECK_DATA = DATA.parent / "check"


def checked_medium(tmp_path, overlay, value):
    root = tmp_path / "medium"
    shutil.copytree(CHECK_DATA / "base", root)
    if overlay:
        shutil.copytree(CHECK_DATA / overlay, root, dirs_exist_ok=True)
    if value:
        key, text = value
        config = root / "config.xml"
        config.write_text(re.sub(f"<{key}>.*?</{key}>", f"<{key}>{text}</{key}>",
                                 config.read_text(encoding="utf-8"), flags=re.S),
                          encoding="utf-8")
    return root


@pytest.mark.parametrize("overlay, value", [
    (None, None),
    ("schema", None),
    ("warnings_only", None),
    ("missing_keys", None),
    ("no_grammar", None),
    ("forbidden_element", None),
    ("not_well_formed", None),
    ("external_dtd_fault", None),
    (None, ("AppName", "../x")),
    (None, ("ShortcutPath", "/usr/share/applications")),
    (None, ("AppName", "CON")),
    (None, ("AppName", "Probe Clock.")),
    (None, ("ShortcutPath", "Tools/a|b")),
    (None, ("AppName", "CONSOLE")),
], ids=["dtd", "schema", "warnings only", "missing keys", "no grammar", "forbidden element",
        "not well-formed", "fault in external dtd", "escaping AppName",
        "absolute ShortcutPath", "device name", "trailing dot", "forbidden character",
        "not a device name"])
def test_wizard_does_what_the_checker_says(overlay, value, tmp_path, ostrel):
    root = checked_medium(tmp_path, overlay, value)
    checked = subprocess.run([WINE, CHECK_EXE, "--json", windows_path(root)],
                             capture_output=True, text=True, timeout=120,
                             stdin=subprocess.DEVNULL)
    report = json.loads(checked.stdout)
    assert checked.returncode in (0, 1, 2), checked.stderr

    run = ostrel(root)
    if checked.returncode == 1:
        box = run.window("Error")
        run.press(box, "OK")
        assert run.exit_status() == 255
    else:
        wizard = run.window(report["values"]["Caption"])
        inspector("close", wizard.hwnd)
        assert run.exit_status() == 0
