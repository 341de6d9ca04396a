"""Every file the ordinary build reads from the system comes from a Debian
package that `scripts/setup --quick` installs or that one of those brings
along: what passes here passes on a machine that had nothing but apt."""

import os
import subprocess
from pathlib import Path

import pytest

from build_inputs import build_inputs, closure, installed_packages, owners_of

ROOT = Path(os.environ.get("OSTREL_ROOT", Path(__file__).parents[2]))


def setup_list():
    """The packages as scripts/setup names them, not as installed here."""
    out = subprocess.run([str(ROOT / "scripts" / "setup"), "--list", "quick"],
                         capture_output=True, text=True, check=True).stdout
    return out.split()


def test_every_file_the_build_reads_comes_from_a_package_setup_installs():
    build = Path(os.environ["OSTREL_BUILD_DIR"])
    inputs = build_inputs(build, ROOT)
    # Headers, libraries, CMake's modules and the pkg-config files at least.
    assert any(p.endswith(".h") for p in inputs)
    assert any(".so" in p for p in inputs)
    assert any(p.endswith(".cmake") for p in inputs)
    assert any(p.endswith(".pc") for p in inputs)

    packages = installed_packages()
    brought = closure(setup_list(), packages)
    faults, by_package = [], {}
    for path, owners in sorted(owners_of(inputs).items()):
        if not owners:
            faults.append(f"{path}: in no Debian package")
        elif not owners & brought:
            by_package.setdefault(", ".join(sorted(owners)), []).append(path)
    for package, paths in sorted(by_package.items()):
        more = f" and {len(paths) - 3} more" if len(paths) > 3 else ""
        faults.append(f"{package}, which scripts/setup --quick neither installs nor brings "
                      f"along: {', '.join(paths[:3])}{more}")
    faults += [f"-l{p}: no such library" for p in sorted(inputs) if not p.startswith("/")]
    assert not faults, "\n".join(faults)


# name -> (essential, provides, depends)
FAKE = {
    "base": (True, "", "libc"),
    "libc": (False, "", ""),
    "tool": (False, "", "libc (>= 2), helper-a | helper-b, virtual-x"),
    "helper-a": (False, "", ""),
    "helper-b": (False, "", ""),
    "real-x": (False, "virtual-x (= 1)", "dep-of-real-x:any"),
    "dep-of-real-x": (False, "", ""),
    "unrelated": (False, "", ""),
    "second": (False, "", "missing-one | helper-b"),
}


@pytest.mark.parametrize("wanted, expected", [
    # Essential packages are on every system.
    ([], {"base", "libc"}),
    # The first alternative, a virtual name by its provider, qualifiers
    # dropped; nothing unrelated.
    (["tool"], {"base", "libc", "tool", "helper-a", "real-x", "dep-of-real-x"}),
    # An alternative that is not installed gives way to the next.
    (["second"], {"base", "libc", "second", "helper-b"}),
    # A wanted virtual name is its provider.
    (["virtual-x"], {"base", "libc", "real-x", "dep-of-real-x"}),
])
def test_closure_follows_depends_like_apt(wanted, expected):
    assert closure(wanted, FAKE) == expected
