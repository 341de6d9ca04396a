"""The wizard in the desktop's language: Ostrel's texts and the toolkit's
from the catalogues inside the program, the medium's from config.xml in the
language it offers (xml:lang). Labels are read over the accessibility bus."""

import subprocess
from pathlib import Path

import pytest

from conftest import CAPTION, opening

# What a person sees of Ostrel in each language, and the keys of the
# labels' mnemonics. GTK shows "&" as an underline, which the accessible
# name leaves out.
LANGUAGES = {
    "de": dict(
        env={"LANG": "de_DE.UTF-8"},
        run_from_cd="Von CD starten", back="< Zurück", next="Weiter >", next_key="alt+w",
        cancel="Abbrechen", agree="Zustimmen", agree_key="alt+s", disagree="Ablehnen",
        browse="Durchsuchen...", finish="Fertigstellen", finish_key="alt+f",
        create="Das Verzeichnis existiert nicht. Möchten Sie es erstellen?",
        yes="Ja", no="Nein", yes_key="alt+j",
        done="Die Installation wurde erfolgreich abgeschlossen.", ok="OK"),
    # Wanted before German; a region the catalogues do not have falls back.
    "ja": dict(
        env={"LANG": "de_DE.UTF-8", "LANGUAGE": "ja_JP:de"},
        run_from_cd="CD から実行 (R)", back="< 戻る (B)", next="次へ (N) >", next_key="alt+n",
        cancel="キャンセル (C)", agree="同意する(A)", agree_key="alt+a", disagree="同意しない(D)",
        browse="参照 (R)...", finish="完了 (F)", finish_key="alt+f",
        create="ディレクトリーが存在しません。作成しますか？",
        yes="はい (Y)", no="いいえ (N)", yes_key="alt+y",
        done="インストールが正常に完了しました。", ok="OK (O)"),
}


@pytest.mark.parametrize("language", LANGUAGES)
def test_happy_path_in_the_desktops_language(language, medium, user, ostrel, tmp_path):
    t = LANGUAGES[language]
    destination = tmp_path / "new"
    run = ostrel(medium(), {**user.env, **t["env"]})
    # The Caption is the publisher's and is never translated.
    wizard = run.window(CAPTION)
    for label in (t["run_from_cd"], t["next"], t["cancel"]):
        run.button(label)
    run.button(t["back"], enabled=False)
    run.keys(wizard, t["next_key"])
    run.button(t["disagree"])
    run.button(t["agree"])
    run.button(t["next"], enabled=False)
    run.keys(wizard, t["agree_key"])
    run.button(t["next"])
    run.keys(wizard, t["next_key"])
    run.button(t["browse"])
    run.button(t["finish"])

    run.keys(wizard, "ctrl+a")
    run.type(wizard, str(destination))
    run.keys(wizard, t["finish_key"])
    question = run.window("Ostrel")
    assert run.message() == ("Question", t["create"])
    run.button(t["yes"])
    run.button(t["no"])
    run.keys(question, t["yes_key"])
    done = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == (CAPTION, t["done"])
    run.button(t["ok"])
    run.keys(done, "Return")

    assert run.exit_status() == 0
    assert (destination / "Probe App" / "bin" / "probe").is_file()


# A medium in English and German, seen from each of them and from French,
# which it does not offer: its first element of each key (English) then
# counts, while Ostrel's own texts are French.
@pytest.mark.parametrize("env, caption, welcome, run_from_cd", [
    ({"LANG": "en_GB.UTF-8"}, "Probe Setup", "Welcome to the probe.", "Run from CD"),
    ({"LANG": "de_AT.UTF-8"}, "Probe einrichten", "Willkommen bei der Sonde.", "Von CD starten"),
    ({"LANG": "fr_FR.UTF-8"}, "Probe Setup", "Welcome to the probe.", "Lancer depuis le CD"),
], ids=["en", "de", "fr falls back"])
def test_medium_in_two_languages(env, caption, welcome, run_from_cd, medium, user, ostrel):
    run = ostrel(medium(overlay="languages"), {**user.env, **env})
    wizard = run.window(caption)
    run.button(run_from_cd)
    assert welcome in run.labels()
    run.close(wizard)
    assert run.exit_status() == 0


# The C locale is English, whatever LANGUAGE asks for (as gettext has it).
@pytest.mark.parametrize("env", [{"LANG": "C", "LC_ALL": "C", "LANGUAGE": "de"},
                                 {"LANG": "C.UTF-8", "LANGUAGE": "ja"}],
                         ids=["C", "C.UTF-8"])
def test_c_locale_is_english(env, medium, user, ostrel):
    run = ostrel(medium(overlay="languages"), {**user.env, **env})
    wizard = run.window(CAPTION)
    for label in ("Run from CD", "Next >", "Cancel", "< Back"):
        run.button(label, enabled=label != "< Back")
    assert "Welcome to the probe." in run.labels()
    run.close(wizard)
    assert run.exit_status() == 0


def test_menu_entries_on_a_german_desktop(medium, user, ostrel, tmp_path):
    """The uninstaller's entry is named in every language Ostrel speaks,
    English by default, and both entries show the medium's icon."""
    destination = tmp_path / "new"
    destination.mkdir()
    run = ostrel(medium(overlay="icon"), {**user.env, "LANG": "de_DE.UTF-8", "LANGUAGE": "de"})
    wizard = run.window(CAPTION)
    run.button("Von CD starten")
    run.keys(wizard, "alt+w")
    run.button("Zustimmen")
    run.keys(wizard, "alt+s")
    run.button("Weiter >")
    run.keys(wizard, "alt+w")
    run.button("Durchsuchen...")
    run.keys(wizard, "ctrl+a")
    run.type(wizard, str(destination))
    run.keys(wizard, "alt+f")
    done = run.window(CAPTION, exclude={wizard})
    assert opening(run.message()) == (CAPTION, "Die Installation wurde erfolgreich abgeschlossen.")
    run.keys(done, "Return")
    assert run.exit_status() == 0

    installed = destination / "Probe App"
    folder = user.data_home / "applications" / "Probe Vendor" / "Tools"
    uninstaller = (folder / "Uninstall.desktop").read_text(encoding="utf-8").splitlines()
    program = (folder / "Probe App.desktop").read_text(encoding="utf-8").splitlines()
    assert "Name=Uninstall Probe App" in uninstaller
    assert "Name[de]=Probe App deinstallieren" in uninstaller
    assert "Name[ja]=Probe App のアンインストール" in uninstaller
    languages = (Path(__file__).parents[2] / "po" / "LINGUAS").read_text().split()
    named = {line.split("]")[0][5:] for line in uninstaller if line.startswith("Name[")}
    assert named == set(languages)
    assert "Name=Probe App" in program and not any(line.startswith("Name[") for line in program)
    for entry in (uninstaller, program):
        assert f"Icon={installed / 'icon.png'}" in entry
    for name in ("Uninstall.desktop", "Probe App.desktop"):
        check = subprocess.run(["desktop-file-validate", str(folder / name)], capture_output=True,
                               text=True)
        assert check.returncode == 0 and not check.stdout.strip(), check.stdout
