"""The release binaries (the wizard and the uninstaller) need nothing an ordinary GTK 3 desktop lacks: its
direct needs are on the allow-list, nothing it loads comes from the
toolkit's or XML library's shared packages or a C++ runtime, and every
symbol it imports is in Debian 11's libraries (glibc 2.31, GTK 3.24.24)."""

import os
import re
import subprocess
from pathlib import Path

import pytest

BINARIES = [Path(os.environ["OSTREL_BIN"])]
if os.environ.get("OSTREL_UNINSTALL_BIN"):
    BINARIES.append(Path(os.environ["OSTREL_UNINSTALL_BIN"]))
each_binary = pytest.mark.parametrize("binary", BINARIES, ids=lambda path: path.name)

# Sonames every GTK 3 desktop has: the C library, GTK 3 and GDK, GLib and
# its siblings, Pango, Cairo, GdkPixbuf, X11, libjpeg, libpng, zlib.
ALLOWED = [
    # The C library and its loader; before glibc 2.34 libdl and libpthread
    # were libraries of their own.
    r"libc\.so\.6", r"libm\.so\.6", r"libdl\.so\.2", r"libpthread\.so\.0",
    r"ld-linux-x86-64\.so\.2",
    r"libgtk-3\.so\.0", r"libgdk-3\.so\.0",
    r"lib(glib|gobject|gio|gthread|gmodule)-2\.0\.so\.0",
    r"libpango(cairo|ft2)?-1\.0\.so\.0",
    r"libcairo(-gobject)?\.so\.2",
    r"libgdk_pixbuf-2\.0\.so\.0",
    r"libX11\.so\.6",
    r"libjpeg\.so\.62", r"libpng16\.so\.16", r"libz\.so\.1",
]

# What the release build exists to leave behind.
# libcrypto too: Debian 11 has only 1.1 and Debian 12 and newer only 3.
FORBIDDEN = re.compile(r"libwx_|libxerces|libstdc\+\+|libgcc_s|libcurl|libicu|libtiff|"
                       r"libnotify|libXtst|libSM|libcrypto|libssl")


def dynamic_section(binary):
    out = subprocess.run(["readelf", "-d", str(binary)], capture_output=True, text=True,
                         check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)
    paths = re.findall(r"\((?:RPATH|RUNPATH)\)\s+Library (?:rpath|runpath): \[([^\]]*)\]", out)
    return needed, paths


@each_binary
def test_direct_needs_are_on_the_allow_list(binary):
    needed, search_paths = dynamic_section(binary)
    assert needed, "no dynamic section: not the binary that was meant"
    outside = [n for n in needed if not any(re.fullmatch(a, n) for a in ALLOWED)]
    assert outside == [], f"needs outside the allow-list: {outside}"
    assert search_paths == [], f"a run path into the build machine: {search_paths}"


@each_binary
def test_everything_it_loads_is_found_and_none_of_it_is_bundled_elsewhere(binary):
    out = subprocess.run(["ldd", str(binary)], capture_output=True, text=True,
                         check=True).stdout
    assert "not found" not in out, out
    loaded = [line.split()[0] for line in out.splitlines() if line.strip()]
    assert [name for name in loaded if FORBIDDEN.search(name)] == [], out


# The oldest userland the release is made for (Debian 11): its C library and
# GTK are the floors. scripts/test-release gives its root file system.
GLIBC_FLOOR = (2, 31)
OLDEST_ROOT = os.environ.get("OSTREL_OLDEST_ROOT")
LIBRARY_FOLDERS = ["usr/lib/x86_64-linux-gnu", "lib/x86_64-linux-gnu", "lib64", "usr/lib64"]
SYMBOL = re.compile(r"^[0-9a-f]+ (.{7}) (\S+)\s+[0-9a-f]+\s+(.*)$")


def dynamic_symbols(path):
    """(name, version or None, imported, weak) for each dynamic symbol."""
    out = subprocess.run(["objdump", "-T", str(path)], capture_output=True, text=True,
                         check=True).stdout
    symbols = []
    for line in out.splitlines():
        match = SYMBOL.match(line)
        if not match:
            continue
        flags, section, rest = match.groups()
        *version, name = rest.split()
        version = version[0].strip("()") if version else None
        symbols.append((name, None if version == "Base" else version, section == "*UND*",
                        "w" in flags))
    return symbols


def version_of(text):
    return tuple(int(n) for n in text.split("_", 1)[1].split("."))


@each_binary
def test_newest_glibc_version_asked_for_is_debian_11s(binary):
    asked = {v for _, v, imported, _ in dynamic_symbols(binary)
             if imported and v and v.startswith("GLIBC_")}
    assert asked, "no glibc symbol versions read: not the binary that was meant"
    newest = max(asked, key=version_of)
    assert version_of(newest) <= GLIBC_FLOOR, (
        f"asks for {newest}: " + ", ".join(sorted(
            n for n, v, imported, _ in dynamic_symbols(binary)
            if imported and v and v.startswith("GLIBC_") and version_of(v) > GLIBC_FLOOR)))


@pytest.mark.skipif(not OLDEST_ROOT, reason="no Debian 11 root given (scripts/test-release "
                                            "gives one)")
@each_binary
def test_every_imported_symbol_is_in_debian_11s_libraries(binary):
    """GTK 3.24.24, its GLib, Pango, Cairo, ... and glibc 2.31: each symbol the
    binary imports, with its version, is defined by the library it needs there."""
    needed, _ = dynamic_section(binary)
    provided = set()
    for soname in needed:
        found = [Path(OLDEST_ROOT) / folder / soname for folder in LIBRARY_FOLDERS]
        found = [path for path in found if path.exists()]
        assert found, f"{soname} is not in the Debian 11 root"
        provided |= {(name, version) for name, version, imported, _ in dynamic_symbols(found[0])
                     if not imported}
    unversioned = {name for name, version in provided}
    missing = sorted(f"{name}@{version}" if version else name
                     for name, version, imported, weak in dynamic_symbols(binary)
                     if imported and not weak
                     and ((name, version) not in provided if version else name not in unversioned))
    assert missing == [], f"not in Debian 11's libraries: {missing}"
