"""ostrel-check.exe says what ostrel.exe does: on each of the checker's
fixture media, the wizard refuses config.xml (the error box, status 255)
exactly when the checker exits with 1, and otherwise opens titled with the
Caption the checker reported. Windows' own name rules included."""

import json
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import CHECK_EXE, DATA, WINE, inspector, windows_path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "shared"))
from check_media import cases, checked_medium  # noqa: E402

CHECK_DATA = DATA.parent / "check"


# Windows' own name rules after the common rows.
@pytest.mark.parametrize("overlay, value", cases(
    ("device name", None, ("AppName", "CON")),
    ("trailing dot", None, ("AppName", "Probe Clock.")),
    ("forbidden character", None, ("ShortcutPath", "Tools/a|b")),
    ("not a device name", None, ("AppName", "CONSOLE")),
))
def test_wizard_does_what_the_checker_says(overlay, value, tmp_path, ostrel):
    root = checked_medium(CHECK_DATA, tmp_path, overlay, value)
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
