"""Leaving the wizard without installing: Cancel, Escape, Disagree."""

import pytest

from conftest import CAPTION, assert_nothing_installed


@pytest.mark.parametrize("before, leave", [
    ([], "alt+c"),
    ([], "Escape"),
    (["alt+n"], "Escape"),
    (["alt+n", "alt+a", "alt+n"], "alt+c"),
], ids=["cancel on welcome", "escape on welcome", "escape on licence",
        "cancel on destination"])
def test_cancel_ends_quietly_with_status_0(before, leave, medium, user, ostrel):
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)

    run.keys(wizard, *before, leave)

    assert run.exit_status() == 0
    assert set(run.seen) == {CAPTION}, "a message box appeared"
    assert_nothing_installed(user)


def test_disagree_then_yes_quits_without_installing(medium, user, ostrel):
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)
    run.keys(wizard, "alt+n", "alt+d")

    question = run.window("Quit")
    assert run.message() == ("Question", "Quit installation?")
    run.keys(question, "alt+y")

    assert run.exit_status() == 0
    assert set(run.seen) == {CAPTION, "Quit"}
    assert_nothing_installed(user)
