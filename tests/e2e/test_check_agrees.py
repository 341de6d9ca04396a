"""ostrel-check says what the wizard does: on each of the checker's fixture
media, the wizard refuses config.xml (the error box, status 255) exactly
when ostrel-check exits with 1, and otherwise opens titled with the Caption
the checker reported."""

import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import DATA

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "shared"))
from check_media import cases, checked_medium  # noqa: E402

CHECK_DATA = DATA.parent / "check"


@pytest.mark.skipif("OSTREL_CHECK_BIN" not in os.environ, reason="ostrel-check not built")
@pytest.mark.parametrize("overlay, value", cases())
def test_wizard_does_what_the_checker_says(overlay, value, tmp_path, user, ostrel):
    root = checked_medium(CHECK_DATA, tmp_path, overlay, value)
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
