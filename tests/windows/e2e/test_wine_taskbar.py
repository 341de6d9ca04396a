"""The taskbar button's progress under Wine. Wine 8's shell gives the
taskbar list and takes every call, but its taskbar draws no progress and
it traces only the first call of each kind: what shows is that the
wizard's own window, the one with the button, is given the normal state
and the progress at its start, and that the installation goes on."""

import re

from conftest import CAPTION
from test_wine import COMPLETED, box_text, finish_at

STATE = re.compile(r"taskbar_list_SetProgressState iface \S+, hwnd ([0-9A-Fa-f]+), flags (\d+)")
VALUE = re.compile(r"taskbar_list_SetProgressValue iface \S+, hwnd ([0-9A-Fa-f]+), "
                   r"ullCompleted ([0-9A-Fa-f]+), ullTotal ([0-9A-Fa-f]+)")
TBPF_NORMAL = 2


def test_the_wizards_taskbar_button_is_given_the_progress(medium, menus, ostrel, tmp_path):
    destination = tmp_path / "dest"
    destination.mkdir()
    run = ostrel(medium(), env={"WINEDEBUG": "-all,fixme+explorerframe"})
    wizard = run.window(CAPTION)
    finish_at(run, wizard, destination)
    box = run.window(CAPTION, exclude={wizard.hwnd})
    assert COMPLETED in box_text(box), box_text(box)
    run.press(box, "OK")
    assert run.exit_status() == 0

    output = run.output()
    button = int(wizard.hwnd, 16)
    states = [(int(hwnd, 16), int(flags)) for hwnd, flags in STATE.findall(output)]
    values = [tuple(int(n, 16) for n in found) for found in VALUE.findall(output)]
    assert states == [(button, TBPF_NORMAL)], output
    assert values == [(button, 0, 1)], output
