"""Leaving the wizard without installing: Cancel, Escape, Disagree."""

import pytest

from conftest import CAPTION, assert_nothing_installed, to_destination_page, to_licence_page


def on_welcome_page(run, wizard):
    run.button("Run from CD")


@pytest.mark.parametrize("page, leave", [
    (on_welcome_page, "alt+c"),
    (on_welcome_page, "Escape"),
    (to_licence_page, "Escape"),
    (to_destination_page, "alt+c"),
    (to_licence_page, "close box"),
], ids=["cancel on welcome", "escape on welcome", "escape on licence",
        "cancel on destination", "close box on licence"])
def test_cancel_ends_quietly_with_status_0(page, leave, medium, user, ostrel):
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)
    page(run, wizard)

    if leave == "close box":
        run.close(wizard)
    else:
        run.keys(wizard, leave)

    assert run.exit_status() == 0
    assert set(run.seen) == {CAPTION}, "a message box appeared"
    assert_nothing_installed(user)


def test_disagree_then_yes_quits_without_installing(medium, user, ostrel):
    run = ostrel(medium(), user.env)
    wizard = run.window(CAPTION)
    to_licence_page(run, wizard)
    run.keys(wizard, "alt+d")

    question = run.window("Quit")
    assert run.message() == ("Question", "Quit installation?")
    run.keys(question, "alt+y")

    assert run.exit_status() == 0
    assert set(run.seen) == {CAPTION, "Quit"}
    assert_nothing_installed(user)
