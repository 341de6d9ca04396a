"""config.xml bombs made at test time from a fixture's config.xml (one with
an internal DTD subset and a LicenseText): each kind puts `size` bytes of
filling where the parser would keep it, written in pieces so that the test
itself stays small."""

import re

CHUNK = 1 << 20

# What each kind does, for a reader of the test's table.
KINDS = {
    "attribute": "one attribute value of `size` bytes on the root element",
    "comment": "one comment of `size` bytes before the root element",
    "processing instruction": "one processing instruction of `size` bytes",
    "text": "`size` bytes more of LicenseText, in lines",
    "entity in attribute": "an entity of `size` bytes expanded 1000 times in one attribute",
    "default attribute": "a default attribute of `size` bytes given to 1000 elements",
    "elements": "an entity of `size` bytes of empty elements referenced 1000 times",
}


def _filling(out, size, unit=b"x"):
    piece = unit * (CHUNK // len(unit))
    while size >= len(piece):
        out.write(piece)
        size -= len(piece)
    out.write((unit * (size // len(unit) + 1))[:size])


def write_bomb(config, kind, size):
    """Rewrites the document at `config` (a Path) into a bomb of `kind`."""
    text = config.read_bytes()
    subset_end = text.index(b"]>")
    root_at = text.index(b"<", subset_end + 2)
    root_end = text.index(b">", root_at)
    root = text[root_at + 1:root_end].split()[0]
    subset, start_tag, body = text[:subset_end], text[subset_end:root_end], text[root_end:]
    if kind in ("default attribute", "elements"):
        # Room for the filling's elements among the root's own.
        subset = re.sub(rb"<!ELEMENT " + root + rb" \(.*?\)>", b"<!ELEMENT " + root + b" ANY>",
                        subset, count=1, flags=re.S) + b"<!ELEMENT f EMPTY>\n"
    with open(config, "wb") as out:
        out.write(subset)
        if kind == "attribute":
            out.write(b"<!ATTLIST " + root + b" big CDATA #IMPLIED>\n" + start_tag + b' big="')
            _filling(out, size)
            out.write(b'"' + body)
        elif kind in ("comment", "processing instruction"):
            i = len(b"]>\n")
            out.write(start_tag[:i] + (b"<!--" if kind == "comment" else b"<?big "))
            _filling(out, size)
            out.write((b"-->" if kind == "comment" else b"?>") + start_tag[i:] + body)
        elif kind == "text":
            at = body.index(b">", body.index(b"<LicenseText")) + 1
            out.write(start_tag + body[:at])
            _filling(out, size, b"The licensee may use it within the bounds of this text.\n")
            out.write(body[at:])
        elif kind == "entity in attribute":
            out.write(b"<!ATTLIST " + root + b' big CDATA #IMPLIED>\n<!ENTITY q "')
            _filling(out, size)
            out.write(b'">\n' + start_tag + b' big="' + b"&q;" * 1000 + b'"' + body)
        elif kind == "default attribute":
            out.write(b'<!ATTLIST f big CDATA "')
            _filling(out, size)
            out.write(b'">\n' + start_tag + b">" + b"<f/>" * 1000 + body[1:])
        elif kind == "elements":
            out.write(b'<!ENTITY e "')
            _filling(out, size, b"<f/>")
            out.write(b'">\n' + start_tag + b">" + b"&e;" * 1000 + body[1:])
        else:
            raise ValueError(kind)
