"""config.xml in the encodings a publisher's editor may save: the XML
library's transcoder (iconv in the release build) reads every one, and the
caption reaches the screen with all its characters."""

import pytest

from conftest import CAPTION

# Each caption holds characters its encoding has beyond ASCII.
ENCODINGS = [
    ("UTF-16", "utf-16", "Próbe Setup – 東京"),  # Python writes a BOM, little-endian here
    ("UTF-16BE", "utf-16-be", "Próbe Setup – 東京"),
    ("ISO-8859-1", "iso-8859-1", "Próbe Setup ½ ÿ"),
    ("windows-1252", "cp1252", "Próbe Setup – €"),
]


@pytest.mark.parametrize("declared, codec, caption", ENCODINGS, ids=[e[0] for e in ENCODINGS])
def test_config_in_other_encodings_loads(declared, codec, caption, medium, user, ostrel):
    m = medium()
    config = (m / "config.xml").read_text(encoding="utf-8")
    config = config.replace('encoding="UTF-8"', f'encoding="{declared}"')
    config = config.replace(CAPTION, caption)
    data = config.encode(codec)
    if codec == "utf-16-be":
        data = b"\xfe\xff" + data
    (m / "config.xml").write_bytes(data)
    run = ostrel(m, user.env)

    wizard = run.window(caption)
    run.keys(wizard, "Escape")
    assert run.exit_status() == 0
