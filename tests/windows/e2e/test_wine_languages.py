"""ostrel.exe on a German desktop under Wine: Wine takes the user's display
language from LANG, and the wizard follows it."""

import subprocess

import pytest

from conftest import CAPTION, windows_path


@pytest.fixture(scope="module")
def german_locale(tmp_path_factory):
    """Wine reads LANG through the C library, which knows only the locales
    that are built; one is built for the test, in a folder of its own."""
    folder = tmp_path_factory.mktemp("locales")
    subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", str(folder / "de_DE.UTF-8")],
                   check=True, capture_output=True, timeout=120)
    return {"LANG": "de_DE.UTF-8", "LOCPATH": str(folder)}


def test_installs_in_german(german_locale, medium, ostrel, tmp_path):
    destination = tmp_path / "Ziel"
    destination.mkdir()
    run = ostrel(medium(), env=german_locale)
    # The Caption is the publisher's own and stays as written.
    wizard = run.window(CAPTION)
    labels = {b.label for b in wizard.buttons() if b.visible}
    assert {"Von CD starten", "Weiter >", "Abbrechen", "< Zurück"} <= labels, labels

    run.press(wizard, "Weiter >")
    run.press(wizard, "Zustimmen")
    run.press(wizard, "Weiter >")
    run.window(CAPTION, where=lambda w: any(c.label == "Durchsuchen..." for c in w.buttons()))
    run.type_into(wizard, "Edit", windows_path(destination))
    run.press(wizard, "Fertigstellen")
    box = run.window(CAPTION, exclude={wizard.hwnd})
    assert "Die Installation wurde erfolgreich abgeschlossen." in "\n".join(box.texts())
    run.press(box, "OK")
    assert run.exit_status() == 0
    assert (destination / "Probe App" / "bin" / "probe.exe").is_file()
