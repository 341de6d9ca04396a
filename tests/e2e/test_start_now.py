"""The end of a complete installation: the box says where the application
went and, when the person leaves "Start ... now" ticked, starts the installed
program as them."""

import os
import subprocess
import time

import pytest

from conftest import CAPTION, wait_for_file

APP = "Probe App"

LANGUAGES = {
    "en": {"env": {"LANG": "C.UTF-8"}, "run": "Run from CD", "next": "Next >",
           "agree_key": "alt+a", "browse": "Browse...",
           "done": "The installation has been successfully completed.",
           "where": "Probe App was installed in this folder:", "start": "Start Probe App now"},
    "de": {"env": {"LANG": "de_DE.UTF-8", "LANGUAGE": "de"}, "run": "Von CD starten",
           "next": "Weiter >", "agree_key": "alt+s", "browse": "Durchsuchen...",
           "done": "Die Installation wurde erfolgreich abgeschlossen.",
           "where": "Probe App wurde in diesem Ordner installiert:",
           "start": "Probe App jetzt starten"},
}


def install(run, destination, t=LANGUAGES["en"]):
    """Next, Agree, Next, the destination and Finish, by the keys that hold
    in every language (Next and Finish have the focus); the end box once it
    shows."""
    wizard = run.window(CAPTION)
    run.button(t["run"])
    run.keys(wizard, "Return")
    run.button(t["next"], enabled=False)
    run.keys(wizard, t["agree_key"])
    run.button(t["next"])
    run.keys(wizard, "Return")
    run.button(t["browse"])
    run.type(wizard, str(destination))
    run.keys(wizard, "Return")
    return run.window(CAPTION, exclude={wizard})


@pytest.mark.parametrize("language", LANGUAGES)
def test_start_now_starts_the_installed_program_and_the_box_says_where(language, medium, user,
                                                                       ostrel, tmp_path):
    t = LANGUAGES[language]
    destination = tmp_path / "Programme é"
    destination.mkdir()
    run = ostrel(medium(), {**user.env, **t["env"]})
    end = install(run, destination, t)

    installed = destination / APP
    assert run.message() == (CAPTION, f"{t['done']}\n\n{t['where']}\n{installed}")
    assert run.check_boxes() == [(t["start"], True)]
    shots = os.environ.get("OSTREL_END_SHOTS")
    if shots:
        subprocess.run(["import", "-window", "root", f"{shots}/end-box-{language}.png"],
                       timeout=30, check=False)
    # Enter answers the box: OK has the focus once the box has the keyboard.
    run.keys(end)
    run.focus_becomes(("push button", "OK"))
    run.keys(end, "Return")

    assert run.exit_status() == 0
    # In its own folder, as its menu entry starts it.
    assert wait_for_file(user.marker).splitlines() == [
        "argc=0", f"argv0={installed / 'bin' / 'probe'}", f"cwd={(installed / 'bin').resolve()}"]


# An installer run through sudo for another user has that user's rights:
# the program would get them too, so it is not offered.
def test_start_is_not_offered_on_another_users_behalf(medium, user, ostrel, tmp_path):
    destination = tmp_path / "programs"
    destination.mkdir()
    run = ostrel(medium(), {**user.env, "SUDO_UID": str(os.getuid() + 1)})
    end = install(run, destination)

    t = LANGUAGES["en"]
    assert run.message() == (CAPTION, f"{t['done']}\n\n{t['where']}\n{destination / APP}")
    assert run.check_boxes() == []
    run.keys(end, "Return")
    assert run.exit_status() == 0


# The choice is a key away: its mnemonic unticks it.
def test_the_choice_unticks_by_its_mnemonic(medium, user, ostrel, tmp_path):
    destination = tmp_path / "programs"
    destination.mkdir()
    run = ostrel(medium(), user.env)
    end = install(run, destination)

    start = LANGUAGES["en"]["start"]
    assert run.check_boxes() == [(start, True)]
    run.keys(end, "alt+s")
    deadline = time.monotonic() + 15
    while run.check_boxes() != [(start, False)] and time.monotonic() < deadline:
        time.sleep(0.05)
    assert run.check_boxes() == [(start, False)]
    run.keys(end, "Return")
    assert run.exit_status() == 0
