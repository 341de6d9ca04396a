"""The shared dependency library (scripts/lib/deps.sh): deb-src entries
derived from the system's Debian entries only, and cached builds that run
once per key, also when two runs start together, again after a failure, and
that go on where they stopped when their run was killed."""

import os
import signal
import subprocess
import time
from pathlib import Path

import pytest

LIBRARY = Path(__file__).parents[2] / "scripts" / "lib" / "deps.sh"

DEB822 = """\
Types: deb
# a comment that is not copied
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-backports
Components: main
Enabled: no
"""

THIRD_PARTY = """\
Types: deb
URIs: https://vendor.example/node_20.x
Suites: nodistro
Components: main
Signed-By: /usr/share/keyrings/vendor.gpg
"""

ONE_LINE = """\
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main
deb http://vendor.example/apt stable main
# deb http://mirror.example/debian sid main
"""


def bash(script, env=None, check=True):
    done = subprocess.run(["bash", "-c", f'set -euo pipefail; source "{LIBRARY}"; {script}'],
                          capture_output=True, text=True, env=env)
    if check and done.returncode != 0:
        raise AssertionError(done.stderr)
    return done


@pytest.fixture
def apt_etc(tmp_path):
    etc = tmp_path / "apt"
    (etc / "sources.list.d").mkdir(parents=True)
    return etc


def test_deb_src_entries_twin_only_the_debian_archive(apt_etc):
    (apt_etc / "sources.list.d" / "debian.sources").write_text(DEB822)
    (apt_etc / "sources.list.d" / "vendor.sources").write_text(THIRD_PARTY)
    (apt_etc / "sources.list").write_text(ONE_LINE)
    env = {"OSTREL_APT_ETC": str(apt_etc), "PATH": "/usr/bin:/bin"}

    stanzas = bash("deps_deb_src_entries sources", env).stdout.split("\n\n")
    stanzas = [s.strip() for s in stanzas if s.strip()]
    assert stanzas == [
        "Types: deb-src\nURIs: http://mirror.example/debian\nSuites: bookworm bookworm-updates\n"
        "Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg",
        "Types: deb-src\nURIs: http://mirror.example/debian-security\n"
        "Suites: bookworm-security\nComponents: main",
    ]
    assert bash("deps_deb_src_entries list", env).stdout == (
        "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
        "http://mirror.example/debian bookworm main\n")


@pytest.mark.parametrize("files, expected", [
    ({"sources.list.d/debian.sources": DEB822, "sources.list": ONE_LINE}, False),
    ({"sources.list.d/debian.sources": DEB822.replace("Types: deb\n", "Types: deb deb-src\n", 1)},
     True),
    ({"sources.list.d/src.list": "deb-src http://mirror.example/debian bookworm main\n"}, True),
    ({"sources.list": ONE_LINE.replace("# deb ", "# deb-src ")}, False),  # a comment only
])
def test_existing_deb_src_entries_are_recognised(apt_etc, files, expected):
    for name, text in files.items():
        (apt_etc / name).write_text(text)
    env = {"OSTREL_APT_ETC": str(apt_etc), "PATH": "/usr/bin:/bin"}
    assert (bash("deps_have_deb_src", env, check=False).returncode == 0) == expected


BUILDER = """
builder() {  # builder COUNT PREFIX WORK
    echo run >>"$1"
    sleep 1
    test ! -e "$1.fail"  # a failure before the last command counts too
    mkdir -p "$2/lib" && touch "$2/lib/libprobe.a" "$3/object.o"
}
"""


def test_a_build_runs_once_per_key_even_when_started_twice_at_once(tmp_path):
    env = {"XDG_CACHE_HOME": str(tmp_path / "cache"), "PATH": "/usr/bin:/bin"}
    count = tmp_path / "count"
    script = BUILDER + f'deps_build linux probe "$(deps_key 1.0 --opt)" builder "{count}"'
    runs = [subprocess.Popen(["bash", "-c", f'set -euo pipefail; source "{LIBRARY}"; {script}'],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                             env=env) for _ in range(2)]
    prefixes = {run.communicate(timeout=60)[0].strip() for run in runs}
    assert [run.returncode for run in runs] == [0, 0]
    assert count.read_text() == "run\n"
    (prefix,) = prefixes
    assert Path(prefix).parent == tmp_path / "cache" / "ostrel" / "linux"
    assert (Path(prefix) / "lib" / "libprobe.a").exists()
    assert not (Path(prefix).parent / ".work" / Path(prefix).name).exists()

    other = bash(BUILDER + f'deps_build linux probe "$(deps_key 1.1 --opt)" builder "{count}"',
                 env).stdout.strip()
    assert other != prefix and count.read_text() == "run\nrun\n"


def test_a_failed_build_is_not_taken_for_done(tmp_path):
    env = {"XDG_CACHE_HOME": str(tmp_path / "cache"), "PATH": "/usr/bin:/bin"}
    count = tmp_path / "count"
    # As the target files call it: inside $(...), where errexit is off.
    script = BUILDER + (f'prefix="$(deps_build linux probe "$(deps_key 1.0)" builder "{count}")"'
                        '; echo "$prefix"')
    Path(f"{count}.fail").touch()
    failed = bash(script, env, check=False)
    assert failed.returncode != 0 and failed.stdout == ""
    Path(f"{count}.fail").unlink()
    prefix = Path(bash(script, env).stdout.strip())
    assert count.read_text() == "run\nrun\n"
    assert (prefix / "lib" / "libprobe.a").exists()


# Runs its first half, where it may wait to be killed; a second run in the
# same work folder goes on from there, and fails when told that the kill cut
# something short.
RESUMABLE = r"""
builder() {
    local log=$1 prefix=$2 work=$3
    if [ -f "$work/first-half" ]; then
        echo resumed >>"$log"
        [ ! -f "$log.cut-short" ]
    else
        echo fresh >>"$log"
        touch "$work/first-half"
        if [ -f "$log.kill-here" ]; then
            touch "$log.waiting"
            sleep 120
        fi
    fi
    mkdir -p "$prefix/lib" && touch "$prefix/lib/libprobe.a"
}
"""


@pytest.mark.parametrize("cut_short, runs", [
    (False, "fresh\nresumed\n"),
    # Resuming fails: the build starts over once, in an empty folder.
    (True, "fresh\nresumed\nfresh\n"),
])
def test_a_killed_build_goes_on_where_it_stopped(tmp_path, cut_short, runs):
    env = {"XDG_CACHE_HOME": str(tmp_path / "cache"), "PATH": "/usr/bin:/bin"}
    log = tmp_path / "log"
    script = (f'set -euo pipefail; source "{LIBRARY}"; {RESUMABLE}'
              f'deps_build linux probe "$(deps_key 1.0)" builder "{log}"')
    Path(f"{log}.kill-here").touch()
    first = subprocess.Popen(["bash", "-c", script], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=env, start_new_session=True)
    waiting = Path(f"{log}.waiting")
    while not waiting.exists():
        assert first.poll() is None, "the first run ended before it was killed"
        time.sleep(0.05)
    # The whole run at once, as when a terminal or a machine goes away.
    os.killpg(first.pid, signal.SIGKILL)
    first.wait()
    Path(f"{log}.kill-here").unlink()
    if cut_short:
        Path(f"{log}.cut-short").touch()

    done = bash(f'{RESUMABLE} deps_build linux probe "$(deps_key 1.0)" builder "{log}"', env)
    assert log.read_text() == runs
    prefix = Path(done.stdout.strip())
    assert (prefix / ".complete").exists() and (prefix / "lib" / "libprobe.a").exists()
    assert not (prefix.parent / ".work" / prefix.name).exists()
