"""The release binary needs nothing an ordinary GTK 3 desktop lacks: its
direct needs are on the allow-list, and nothing it loads comes from the
toolkit's or XML library's shared packages or a C++ runtime."""

import os
import re
import subprocess
from pathlib import Path

BINARY = Path(os.environ["OSTREL_BIN"])

# Sonames every GTK 3 desktop has: the C library, GTK 3 and GDK, GLib and
# its siblings, Pango, Cairo, GdkPixbuf, X11, libjpeg, libpng, zlib.
ALLOWED = [
    r"libc\.so\.6", r"libm\.so\.6", r"ld-linux-x86-64\.so\.2",  # the C library and its loader
    r"libgtk-3\.so\.0", r"libgdk-3\.so\.0",
    r"lib(glib|gobject|gio|gthread|gmodule)-2\.0\.so\.0",
    r"libpango(cairo|ft2)?-1\.0\.so\.0",
    r"libcairo(-gobject)?\.so\.2",
    r"libgdk_pixbuf-2\.0\.so\.0",
    r"libX11\.so\.6",
    r"libjpeg\.so\.62", r"libpng16\.so\.16", r"libz\.so\.1",
]

# What the release build exists to leave behind.
FORBIDDEN = re.compile(r"libwx_|libxerces|libstdc\+\+|libgcc_s|libcurl|libicu|libtiff|"
                       r"libnotify|libXtst|libSM")


def dynamic_section():
    out = subprocess.run(["readelf", "-d", str(BINARY)], capture_output=True, text=True,
                         check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)
    paths = re.findall(r"\((?:RPATH|RUNPATH)\)\s+Library (?:rpath|runpath): \[([^\]]*)\]", out)
    return needed, paths


def test_direct_needs_are_on_the_allow_list():
    needed, search_paths = dynamic_section()
    assert needed, "no dynamic section: not the binary that was meant"
    outside = [n for n in needed if not any(re.fullmatch(a, n) for a in ALLOWED)]
    assert outside == [], f"needs outside the allow-list: {outside}"
    assert search_paths == [], f"a run path into the build machine: {search_paths}"


def test_everything_it_loads_is_found_and_none_of_it_is_bundled_elsewhere():
    out = subprocess.run(["ldd", str(BINARY)], capture_output=True, text=True,
                         check=True).stdout
    assert "not found" not in out, out
    loaded = [line.split()[0] for line in out.splitlines() if line.strip()]
    assert [name for name in loaded if FORBIDDEN.search(name)] == [], out
