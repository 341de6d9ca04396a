"""A medium that carries its list of files (SHA256SUMS, as sha256sum writes
it): a file whose reads come back with one byte turned (FUSE) is put to the
person as damaged; a list that names a file the medium lacks, or that is
not in sha256sum's form, is refused at Finish before anything is written,
and the wizard stays for the medium to be mended."""

import hashlib
import os

import pytest

from conftest import CAPTION, assert_nothing_installed, opening, to_destination_page
from test_faults import (APP, close_end_box, fuse_medium, press,  # noqa: F401
                         read_error_box, start_and_finish)

DAMAGED = "its content differs from the medium's list (SHA256SUMS)"


def write_list(root, extra=()):
    """SHA256SUMS for every file the wizard installs below `root` (all but
    hidden files), as `sha256sum` writes it, and `extra` lines after."""
    lines = []
    for dirpath, _, filenames in os.walk(root):
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            relative = os.path.relpath(path, root)
            if name.startswith(".") or relative == "SHA256SUMS":
                continue
            with open(path, "rb") as f:
                lines.append(f"{hashlib.sha256(f.read()).hexdigest()}  {relative}")
    (root / "SHA256SUMS").write_text("\n".join([*lines, *extra]) + "\n", encoding="utf-8")


@pytest.mark.parametrize("answer", ["Try Again", "Skip File", "Cancel Installation"])
def test_a_damaged_file_is_put_to_the_person(answer, fuse_medium, user, ostrel, tmp_path):
    m = fuse_medium()
    write_list(m.real)
    m.rules({"data/readme.txt": "flip"})
    destination = tmp_path / "dest"
    destination.mkdir()
    run, wizard = start_and_finish(ostrel, m.path, user, destination)

    box, text = read_error_box(run, wizard, m, "data/readme.txt")
    assert text == f"The file '{m.path}/data/readme.txt' is damaged:\n{DAMAGED}", text
    for label in ("Try Again", "Skip File", "Cancel Installation"):
        run.button(label)
    if answer == "Try Again":
        m.rules({})  # the medium mended: a cleaned disc, a stick put back firmly
    press(run, answer)
    run.gone(box)
    kind, text = close_end_box(run, {wizard, box})
    installed = destination / APP
    if answer == "Try Again":
        assert opening((kind, text)) == (CAPTION,
                                         "The installation has been successfully completed.")
        assert run.exit_status() == 0
        assert (installed / "data/readme.txt").read_bytes() == \
            (m.real / "data/readme.txt").read_bytes()
        assert (installed / "SHA256SUMS").read_bytes() == (m.real / "SHA256SUMS").read_bytes()
    elif answer == "Skip File":
        assert kind == "Error" and text.startswith("1 file could not be copied:"), text
        assert f"{m.path}/data/readme.txt: damaged, {DAMAGED}" in text, text
        assert run.exit_status() == 2
        assert not (installed / "data/readme.txt").exists()
        assert (installed / "bin/probe").read_bytes() == (m.real / "bin/probe").read_bytes()
    else:
        assert (kind, text) == ("Information",
                                "The installation was cancelled. Nothing was installed.")
        assert run.exit_status() == 1
        assert os.listdir(destination) == []
        assert_nothing_installed(user, installed)


@pytest.mark.parametrize("extra, text", [
    (["e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  data/gone.txt",
      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  .hidden-file"],
     "These files named in the medium's list (SHA256SUMS) are missing from the medium. "
     "Nothing was installed.\n\ndata/gone.txt\n.hidden-file"),
    (["not a digest  data/readme.txt"],
     "The medium's list of files (SHA256SUMS) is damaged at line {last}, so the medium "
     "cannot be checked. Nothing was installed."),
], ids=["listed files missing", "malformed line"])
def test_a_medium_that_is_not_whole_is_refused_at_finish(extra, text, medium, user, ostrel,
                                                         tmp_path):
    source = medium()
    write_list(source, extra)
    last = len((source / "SHA256SUMS").read_text(encoding="utf-8").splitlines())
    destination = tmp_path / "new folder"
    run = ostrel(source, user.env)
    wizard = run.window(CAPTION)
    to_destination_page(run, wizard)
    run.type(wizard, str(destination))
    run.keys(wizard, "alt+f")

    box = run.window(CAPTION, exclude={wizard})
    assert run.message() == ("Error", text.format(last=last))
    run.keys(box, "Return")
    run.gone(box)
    assert run.proc.poll() is None, "the wizard ended"
    assert not destination.exists()
    assert "Ostrel" not in run.seen, "asked to create the folder first"

    # Mended, the same medium installs from the same page.
    write_list(source)
    run.keys(wizard, "alt+f")
    create = run.window("Ostrel")
    run.keys(create, "alt+y")
    kind, message = close_end_box(run, {wizard, box, create})
    assert opening((kind, message)) == (CAPTION,
                                        "The installation has been successfully completed.")
    assert run.exit_status() == 0
    assert (destination / APP / "SHA256SUMS").exists()
