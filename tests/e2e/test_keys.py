"""The wizard from the keyboard, as a person who presses Enter at every
step: the forward button is the default and has the focus on every page,
so Enter goes on and never starts the program from the medium; Tab goes
through what a page draws, in the order it is drawn, and stops at nothing
unseen; "Run from CD" and "Browse..." have mnemonics."""

import pytest

from conftest import CAPTION, assert_nothing_installed, opening, wait_for_file

BUTTON = "push button"

LANGUAGES = {
    "en": {"env": {"LANG": "C.UTF-8"}, "next": "Next >", "finish": "Finish", "agree": "Agree",
           "agree_key": "alt+a", "browse": "Browse...", "run": "Run from CD",
           "copying": "Copying...", "done": "The installation has been successfully completed."},
    "de": {"env": {"LANG": "de_DE.UTF-8", "LANGUAGE": "de"}, "next": "Weiter >",
           "finish": "Fertigstellen", "agree": "Zustimmen", "agree_key": "alt+s",
           "browse": "Durchsuchen...", "run": "Von CD starten", "copying": "Kopieren...",
           "done": "Die Installation wurde erfolgreich abgeschlossen."},
}


@pytest.mark.parametrize("language", LANGUAGES)
def test_enter_goes_forward_on_every_page_and_never_starts_the_program(language, medium, user,
                                                                       ostrel, tmp_path):
    t = LANGUAGES[language]
    destination = tmp_path / "programs"
    destination.mkdir()
    run = ostrel(medium(), {**user.env, **t["env"]})
    wizard = run.window(CAPTION)

    run.button(t["run"])
    run.focus_becomes((BUTTON, t["next"]))
    run.keys(wizard, "Return")

    # The licence: Next waits for the agreement, and Enter before it does
    # nothing (it presses neither Disagree nor Agree).
    run.button(t["next"], enabled=False)
    assert run.focused()[0] != BUTTON
    run.keys(wizard, "Return")
    run.keys(wizard, t["agree_key"])
    run.focus_becomes((BUTTON, t["next"]))
    run.keys(wizard, "Return")

    run.button(t["browse"])
    run.focus_becomes((BUTTON, t["finish"]))
    run.type(wizard, str(destination))
    # Enter in the field is Finish too.
    run.keys(wizard, "Return")

    end = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == (CAPTION, t["done"])
    run.keys(end, "Return")
    assert run.exit_status() == 0
    # Enter is the end box's OK, with its start choice ticked: the installed
    # program starts, never the medium's.
    program = destination / "Probe App" / "bin" / "probe"
    assert f"argv0={program}" in wait_for_file(user.marker).splitlines()
    assert set(run.seen) <= {CAPTION, t["copying"]}, "a box other than the end box showed"


def tab_cycle(run, wizard, start):
    """What Tab reaches from `start`, in order, until it is back there."""
    reached = []
    current = start
    for _ in range(12):
        run.keys(wizard, "Tab")
        # Read back: the focus has left what it was on (a Tab stop that
        # shows nothing is a stop all the same, and is recorded).
        run.focus_leaves(current)
        current = run.focused()
        if current == start:
            return reached
        reached.append(current)
    raise AssertionError(f"Tab never came back to {start}: {reached}")


def test_tab_follows_the_drawn_order_and_stops_at_nothing_unseen(medium, user, ostrel):
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)
    run.button("Run from CD")
    next_button = (BUTTON, "Next >")
    run.focus_becomes(next_button)
    # Back is disabled on the first page.
    assert tab_cycle(run, wizard, next_button) == [(BUTTON, "Cancel"), (BUTTON, "Run from CD")]

    run.keys(wizard, "Return")
    run.keys(wizard, "alt+a")
    run.focus_becomes(next_button)
    assert tab_cycle(run, wizard, next_button) == [
        (BUTTON, "Cancel"), ("text", ""), (BUTTON, "Disagree"), (BUTTON, "Agree"),
        (BUTTON, "< Back")]

    run.keys(wizard, "Return")
    finish = (BUTTON, "Finish")
    run.focus_becomes(finish)
    cycle = tab_cycle(run, wizard, finish)
    assert [role for role, _ in cycle] == [BUTTON, "text", BUTTON, BUTTON], cycle
    assert [name for role, name in cycle if role == BUTTON] == ["Cancel", "Browse...", "< Back"]

    # Browse's mnemonic opens the chooser; closed, the focus is back on
    # Finish, where it was.
    run.keys(wizard, "alt+r")
    chooser = run.window("Choose a directory")
    run.keys(chooser, "Escape")
    run.gone(chooser)
    run.focus_becomes(finish)
    run.keys(wizard, "alt+c")
    assert run.exit_status() == 0
    assert_nothing_installed(user)

