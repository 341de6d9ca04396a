"""The checker's fixture media, and the cases on which the wizard must do
what ostrel-check says: the Linux and the Wine suites run the same table."""

import re
import shutil

import pytest

# (id, overlay folder over the base medium or None, (key, new value) or None)
CASES = [
    ("dtd", None, None),
    ("schema", "schema", None),
    ("warnings only", "warnings_only", None),
    ("missing keys", "missing_keys", None),
    ("no grammar", "no_grammar", None),
    ("forbidden element", "forbidden_element", None),
    ("not well-formed", "not_well_formed", None),
    ("fault in external dtd", "external_dtd_fault", None),
    ("escaping AppName", None, ("AppName", "../x")),
    ("absolute ShortcutPath", None, ("ShortcutPath", "/usr/share/applications")),
]


def cases(*more):
    """The table, with a suite's own rows after it, as pytest parameters."""
    return [pytest.param(overlay, value, id=name) for name, overlay, value in CASES + list(more)]


def checked_medium(check_data, tmp_path, overlay, value):
    """The base medium of `check_data`, the overlay copied over it and one
    key of its config.xml given another value."""
    root = tmp_path / "medium"
    shutil.copytree(check_data / "base", root)
    if overlay:
        shutil.copytree(check_data / overlay, root, dirs_exist_ok=True)
    if value:
        key, text = value
        config = root / "config.xml"
        config.write_text(re.sub(f"<{key}>.*?</{key}>", f"<{key}>{text}</{key}>",
                                 config.read_text(encoding="utf-8"), flags=re.S),
                          encoding="utf-8")
    return root
