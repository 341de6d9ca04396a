"""ostrel-check says what the wizard does: on each of the checker's fixture
media, the wizard refuses config.xml (the error box, status 255) exactly
when ostrel-check exits with 1, and otherwise opens titled with the Caption
the checker reported."""

import json
import os
import re
import shutil
import subprocess

import pytest

from conftest import DATA

CHECK_DATA = DATA.parent / "check"


def checked_medium(tmp_path, overlay, value):
    root = tmp_path / "medium"
    shutil.copytree(CHECK_DATA / "base", root, symlinks=True)
    if overlay:
        shutil.copytree(CHECK_DATA / overlay, root, symlinks=True, dirs_exist_ok=True)
    if value:
        key, text = value
        config = root / "config.xml"
        config.write_text(re.sub(f"<{key}>.*?</{key}>", f"<{key}>{text}</{key}>",
                                 config.read_text(encoding="utf-8"), flags=re.S),
                          encoding="utf-8")
    return root


@pytest.mark.skipif("OSTREL_CHECK_BIN" not in os.environ, reason="ostrel-check not built")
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
], ids=["dtd", "schema", "warnings only", "missing keys", "no grammar", "forbidden element",
        "not well-formed", "fault in external dtd", "escaping AppName",
        "absolute ShortcutPath"])
def test_wizard_does_what_the_checker_says(overlay, value, tmp_path, user, ostrel):
    root = checked_medium(tmp_path, overlay, value)
    checked = subprocess.run([os.environ["OSTREL_CHECK_BIN"], "--json", str(root)],
                             capture_output=True, text=True, timeout=60)
    report = json.loads(checked.stdout)

    run = ostrel(root, user.env)
    if checked.returncode == 1:
        box = run.window("Error")
        run.keys(box, "Return")
        assert run.exit_status() == 255
    else:
        wizard = run.window(report["values"]["Caption"])
        run.keys(wizard, "Escape")
        assert run.exit_status() == 0
