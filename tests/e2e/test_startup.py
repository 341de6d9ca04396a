"""How ostrel starts: an unusable config.xml ends it before any wizard, and
neither the command line nor the kind of grammar changes the wizard."""

import pytest

from conftest import CAPTION


@pytest.mark.parametrize("fault", ["no config.xml", "no grammar"])
def test_unusable_config_shows_error_box_and_exits_255(fault, medium, user, ostrel):
    if fault == "no config.xml":
        m = medium()
        (m / "config.xml").unlink()
    else:
        m = medium(overlay="no_grammar")
    run = ostrel(m, user.env)

    box = run.window("Error")
    assert run.message() == ("Error",
                             "Problem encountered loading config.xml\nApplication will now exit.")
    run.keys(box, "Return")

    assert run.exit_status() == 255
    assert set(run.seen) == {"Error"}, "a window other than the error box appeared"


@pytest.mark.parametrize("args, overlay", [
    ([], None),
    (["--help"], None),
    (["-h", "--version", "two words", "--verbose", "/tmp"], None),
    ([], "schema"),  # the XML Schema example of the README
], ids=["dtd", "help", "assorted arguments", "xml schema"])
def test_wizard_opens_whatever_the_arguments(args, overlay, medium, user, ostrel):
    m = medium(overlay=overlay)
    caption = "Tern Clock Setup" if overlay == "schema" else CAPTION
    run = ostrel(m, user.env, args)

    wizard = run.window(caption)
    run.keys(wizard, "Escape")

    assert run.exit_status() == 0
    assert set(run.seen) == {caption}


def test_missing_picture_is_reported_once_the_wizard_shows(medium, user, ostrel):
    m = medium()
    (m / "installer.jpg").unlink()
    run = ostrel(m, user.env)

    wizard = run.window(CAPTION)
    report = run.window("Ostrel Error")  # the framework's log window
    run.keys(report, "Return")
    run.gone(report)
    run.keys(wizard, "Escape")

    assert run.exit_status() == 0
    assert run.seen == [CAPTION, "Ostrel Error"]


@pytest.mark.parametrize("locale", [{"LANG": "C.UTF-8"}, {"LANG": "C", "LC_ALL": "C"}],
                         ids=["utf-8 locale", "c locale"])
def test_configured_texts_keep_every_character(locale, medium, user, ostrel):
    caption, welcome = "Próbe Setup – ✓ 東京", "Wïllkommen, “probe” 👋\nsecond line"
    m = medium()
    config = (m / "config.xml").read_text(encoding="utf-8")
    config = config.replace(CAPTION, caption).replace("Welcome to the probe.", welcome)
    (m / "config.xml").write_text(config, encoding="utf-8")
    run = ostrel(m, {**user.env, **locale})

    wizard = run.window(caption)
    run.button("Run from CD")
    assert welcome in run.labels()
    run.keys(wizard, "Escape")

    assert run.exit_status() == 0
