"""Runs the built ostrel-check on fixture media, as a publisher would, and
checks what it prints (text and JSON), the files it lists and its exit
status. Each fixture under data/check/ holds only what differs from the
good medium in data/check/base/; FIFOs and links are made here.

The same table runs against ostrel-check.exe under Wine when
OSTREL_CHECK_WINE names Wine: rows that differ on Windows say so, rows that
Windows cannot have (FIFOs, permission bits) are skipped there."""

import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "shared"))
from config_bombs import write_bomb  # noqa: E402

DATA = Path(os.environ.get("OSTREL_TEST_DATA", Path(__file__).parents[1] / "data")) / "check"
BIN = os.environ.get("OSTREL_CHECK_BIN", "ostrel-check")
WINE = os.environ.get("OSTREL_CHECK_WINE", "")
WINDOWS = bool(WINE)
linux_only = pytest.mark.skipif(WINDOWS, reason="Windows has no such file or permission")
VERSION = os.environ.get("OSTREL_VERSION", "")

# The base medium's files that the wizard installs.
BASE_FILES = ["Uninstall.exe", "bin/probe-clock", "config.xml", "data/readme.txt",
              "installer.jpg"]


def make_medium(tmp_path, overlay=None, name="medium"):
    root = tmp_path / name
    shutil.copytree(DATA / "base", root, symlinks=True)
    if overlay:
        shutil.copytree(DATA / overlay, root, symlinks=True, dirs_exist_ok=True)
    return root


def set_value(root, key, value):
    """Rewrites one key of the medium's config.xml."""
    config = root / "config.xml"
    text, count = re.subn(f"<{key}>.*?</{key}>", f"<{key}>{value}</{key}>",
                          config.read_text(encoding="utf-8"), flags=re.S)
    assert count == 1
    config.write_text(text, encoding="utf-8")


def native(path):
    """The name the checker's system gives a path (Wine's Z: drive on Windows)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\") if WINDOWS else str(path)


def check(folder, *args, cwd=None):
    args = list(args) + ([native(folder)] if folder is not None else [])
    command = [WINE, BIN] if WINDOWS else [BIN]
    return subprocess.run([*command, *args], capture_output=True, text=True, cwd=cwd, timeout=120,
                          stdin=subprocess.DEVNULL)


def check_json(folder):
    done = check(folder, "--json")
    return done.returncode, json.loads(done.stdout)


def size_of(root, paths):
    return sum((root / p).stat().st_size for p in paths)


def installed_size(root, paths):
    """What the files take on 4 KiB blocks: their data (a sparse file's holes
    take nothing) in whole blocks, a block per folder and eight for the menu
    entries."""
    def blocks(n):
        return -(-n // 4096) * 4096
    folders = {Path(p).parent for p in paths}
    data = sum(blocks(min((root / p).stat().st_size, (root / p).stat().st_blocks * 512))
               for p in paths)
    return data + blocks(1) * (len(folders) + 8)


# --- configuration ---------------------------------------------------------

CONFIG_CASES = [
    # fixture, exit status, lines the text form must hold (regular expressions)
    ("base", 0, [r"^config\.xml: valid$"]),
    ("schema", 0, [r"^config\.xml: valid$"]),
    ("warnings_only", 0, [r"^config\.xml:12:\d+: warning: .*Undeclared", r"^config\.xml: valid$"]),
    ("no_grammar", 1, [r"^config\.xml: error: a grammar is required.*<!DOCTYPE.*"
                       r"xsi:noNamespaceSchemaLocation"]),
    ("forbidden_element", 1, [r"^config\.xml:14:\d+: error: .*Version"]),
    ("not_well_formed", 1, [r"^config\.xml:18:\d+: fatal error: .*"]),
    ("external_dtd_fault", 1, [r"^grammar[/\\]setup\.dtd:5:1: fatal error: .*LicenseText"]),
]


@pytest.mark.parametrize("fixture, status, lines", CONFIG_CASES,
                         ids=[c[0] for c in CONFIG_CASES])
def test_configuration_faults_are_located(tmp_path, fixture, status, lines):
    # Positions name files relative to the medium, wherever it is mounted.
    root = make_medium(tmp_path, None if fixture == "base" else fixture,
                       name="Probe CD (ünïcode) 100%")
    done = check(root)
    assert done.returncode == status, done.stdout + done.stderr
    for line in lines:
        assert re.search(line, done.stdout, re.M), f"{line!r} not in:\n{done.stdout}"

    code, report = check_json(root)
    assert code == status
    assert report["exit_status"] == status
    assert report["config"]["usable"] == (status != 1)
    # Every parser message of the text form is in the JSON form, where it points.
    for d in report["config"]["diagnostics"]:
        located = f"{d['file']}:{d['line']}:{d['column']}: {d['severity']}: {d['message']}"
        assert located in done.stdout


def test_values_are_shown_exactly_as_the_wizard_gets_them(tmp_path):
    root = make_medium(tmp_path)
    done = check(root)
    assert done.returncode == 0
    assert re.search(r'^  WelcomeText +"  Welcome to Probe Clock\. "$', done.stdout, re.M)
    assert re.search(r'^  LicenseText +"Probe Clock licence\\nUse it freely\.\\n"$',
                     done.stdout, re.M)
    assert re.search(r'^  ShortcutPath +"Probe Software/Clocks"$', done.stdout, re.M)

    _, report = check_json(root)
    assert report["values"] == {
        "Caption": "Probe Clock Setup",
        "WelcomeText": "  Welcome to Probe Clock. ",
        "LicenseText": "Probe Clock licence\nUse it freely.\n",
        "LocationText": "Choose a folder for Probe Clock.",
        "AppName": "Probe Clock",
        "EXEPath": "bin/probe-clock",
        "ShortcutPath": "Probe Software/Clocks",
    }


def test_missing_and_empty_keys_have_a_line_each(tmp_path):
    root = make_medium(tmp_path, "missing_keys")
    done = check(root)
    assert done.returncode == 2
    assert re.search(r"^  WelcomeText +missing$", done.stdout, re.M)
    assert re.search(r"^  LicenseText +empty$", done.stdout, re.M)

    _, report = check_json(root)
    assert report["values"]["WelcomeText"] is None
    assert report["values"]["LicenseText"] == ""
    assert report["missing_or_empty_keys"] == ["WelcomeText", "LicenseText"]


@pytest.mark.parametrize("key, value", [
    ("AppName", "../../x"),
    ("AppName", "."),
    ("AppName", "a/b"),
    ("ShortcutPath", "/usr/share/applications"),
    ("ShortcutPath", "Tools/../../x"),
])
def test_values_that_escape_their_folders_are_refused(tmp_path, key, value):
    root = make_medium(tmp_path)
    set_value(root, key, value)
    done = check(root)
    assert done.returncode == 1, done.stdout
    visible = value.replace("\\", "\\\\")
    assert re.search(rf'^config\.xml: error: {key} "{re.escape(visible)}": .+', done.stdout, re.M)

    _, report = check_json(root)
    assert [(r["key"], r["value"]) for r in report["config"]["refused_values"]] == [(key, value)]


@pytest.mark.parametrize("key, value, reason", [
    # 251 characters make a folder, but not "<AppName>.lnk" (255 at most).
    ("AppName", "A" * 252, r'the menu entry "A{252}\.lnk": it is 256 characters long'),
] if WINDOWS else [
    # 250 bytes make a folder, but not "<AppName>.desktop" (258).
    ("AppName", "A" * 250, r'the menu entry "A{250}\.desktop": it is 258 bytes long'),
    ("AppName", "é" * 128, r"the install folder's name: it is 256 bytes long"),
    ("ShortcutPath", "Tools/" + "B" * 256 + "/Clocks", r'the menu folder "B{256}": it is 256'),
])
def test_names_the_file_system_refuses(tmp_path, key, value, reason):
    """The wizard starts with these, but cannot make the folder or the menu
    entry they name."""
    root = make_medium(tmp_path)
    set_value(root, key, value)
    done = check(root)
    assert done.returncode == 2, done.stdout
    assert re.search(rf"^  {key} cannot be used: {reason}", done.stdout, re.M), done.stdout
    _, report = check_json(root)
    assert [u["key"] for u in report["config"]["unusable_values"]] == [key]
    assert report["config"]["usable"]


@pytest.mark.parametrize("key, value, linux, windows", [
    # key, value (XML text), exit status on Linux, on Windows
    ("AppName", "CON", 0, 1),
    ("AppName", "aux.txt", 0, 1),
    ("AppName", "com1", 0, 1),
    ("AppName", "COM10", 0, 0),
    ("AppName", "CONSOLE", 0, 0),
    ("AppName", "Probe: Clock", 0, 1),
    ("AppName", "Probe &lt;Clock&gt;", 0, 1),
    ("AppName", "Probe\tClock", 0, 1),
    ("AppName", "Probe Clock.", 0, 1),
    ("AppName", "Probe Clock ", 0, 1),
    ("ShortcutPath", "Tools/LPT9", 0, 1),
    ("ShortcutPath", "Tools/a|b/Clocks", 0, 1),
    ("ShortcutPath", "Tools/./Clocks", 0, 0),
    # Too long for a name on both: refused on Windows, unmade on Linux.
    ("ShortcutPath", "Tools/" + "B" * 256, 2, 1),
])
def test_windows_name_rules(tmp_path, key, value, linux, windows):
    """Windows forbids these names on every volume, so the wizard refuses
    them there as it refuses a value that escapes its folder; Linux takes
    them."""
    root = make_medium(tmp_path)
    set_value(root, key, value)
    status = windows if WINDOWS else linux
    done = check(root)
    assert done.returncode == status, done.stdout
    _, report = check_json(root)
    refused = [r["key"] for r in report["config"]["refused_values"]]
    assert refused == ([key] if status == 1 else [])
    if status == 1:
        assert re.search(rf'^config\.xml: error: {key} ".*": {key}.* cannot name a folder here: ',
                         done.stdout, re.M), done.stdout


def test_grammar_at_a_network_address_is_refused_without_waiting(tmp_path):
    root = make_medium(tmp_path, "external_dtd_fault")
    config = root / "config.xml"
    # 192.0.2.0/24 is reserved for documentation: nothing answers there.
    config.write_text(config.read_text().replace('"grammar/setup.dtd"',
                                                 '"http://192.0.2.1/setup.dtd"'))
    done = check(root)
    assert done.returncode == 1
    assert re.search(r"^config\.xml: error: .*", done.stdout, re.M)


MIB = 1 << 20
BOMBS = [
    # kind, bytes of filling, the bound the wizard says it breaks (None: it loads)
    ("attribute", 64 * MIB, "file size"),
    ("attribute", 4 * MIB - 4096, None),
    ("comment", 64 * MIB, "file size"),
    ("comment", 4 * MIB - 4096, None),
    ("processing instruction", 64 * MIB, "file size"),
    ("processing instruction", 4 * MIB - 4096, None),
    ("text", 2 * MIB, "element text"),
    ("entity in attribute", MIB, "parser memory"),
    ("default attribute", MIB, "parser memory"),
    ("elements", 400000, "parser memory"),
]

# Runs the checker from a small parent of its own: a child's peak memory
# counts what it had before exec, and this test process holds more.
PEAK = """import resource, subprocess, sys
done = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(done.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
"""


@pytest.mark.parametrize("kind, size, bound", BOMBS,
                         ids=[f"{k} of {s // 1024} KiB" for k, s, _ in BOMBS])
def test_config_bombs_are_refused_naming_their_bound_or_load_within_it(tmp_path, kind, size,
                                                                     bound):
    root = make_medium(tmp_path)
    write_bomb(root / "config.xml", kind, size)
    status = 1 if bound else 0
    done = check(root)
    assert done.returncode == status, done.stdout
    if bound:
        assert re.search(rf"^config\.xml: error: too large for the wizard \({bound}\): .+; the "
                         r"wizard refuses the file$", done.stdout, re.M), done.stdout
    _, report = check_json(root)
    assert (report["config"]["verdict"], report["config"]["bound"]) == (
        ("too large", bound) if bound else ("usable", None))

    # About 10 bytes a byte of an attribute value, before: 64 MiB of one
    # took 650 MB. Now literal content is bounded by the file's size and
    # what an entity or a default multiplies by the parser's memory (48 MiB).
    if WINDOWS:
        return  # Wine's own memory would be measured
    if os.environ.get("ASAN_OPTIONS"):
        pytest.skip("AddressSanitizer's shadow memory and quarantine multiply the peak")
    measured = subprocess.run([sys.executable, "-c", PEAK, BIN, str(root)], capture_output=True,
                              text=True, timeout=120, check=True).stdout.split()
    assert int(measured[0]) == status
    peak_mb = int(measured[1]) / 1024
    print(f"{kind}, {size} bytes: peak {peak_mb:.1f} MB")
    assert peak_mb < 150, f"ostrel-check took {peak_mb:.0f} MB"
    (root / "config.xml").unlink()


def test_missing_config_is_refused(tmp_path):
    root = make_medium(tmp_path)
    (root / "config.xml").unlink()
    done = check(root)
    assert done.returncode == 1
    assert re.search(r"^config\.xml: error: ", done.stdout, re.M)
    # The rest of the medium is still checked.
    assert re.search(r"^  Uninstall\.exe: +fine$", done.stdout, re.M)


# --- the medium --------------------------------------------------------------

def test_clean_medium_counts_every_installed_file(tmp_path):
    root = make_medium(tmp_path)
    done = check(root)
    assert done.returncode == 0
    assert "Not installed" not in done.stdout
    assert f"Installs 5 files, {size_of(root, BASE_FILES)} bytes." in done.stdout
    assert re.search(r"^  installer\.jpg: +fine, a JPEG of 16 x 32 pixels$", done.stdout, re.M)
    assert re.search(r'^  EXEPath "bin/probe-clock": +fine$', done.stdout, re.M)
    assert done.stdout.rstrip().endswith("Result: the medium is ready.")

    _, report = check_json(root)
    assert list(report) == ["folder", "exit_status", "config", "values", "values_by_language",
                            "missing_or_empty_keys", "languages", "language_gaps", "files",
                            "not_installed", "installs", "sha256sums"]
    assert report["sha256sums"] is None
    assert "SHA256SUMS): none;" in done.stdout
    assert report["languages"] == [] and report["language_gaps"] == []
    assert report["installs"] == {"files": 5, "bytes": size_of(root, BASE_FILES),
                                  "installed_size": installed_size(root, BASE_FILES)}
    assert report["not_installed"] == []
    assert [f["state"] for f in report["files"]] == ["fine", "absent", "fine", "fine"]
    assert re.search(r"^  icon\.png: +absent, the menu entries show no icon$", done.stdout, re.M)


def test_installed_size_counts_what_a_sparse_file_takes(tmp_path):
    root = make_medium(tmp_path)
    with open(root / "data" / "disk.img", "wb") as image:
        image.truncate(64 << 20)
        image.seek(32 << 20)
        image.write(b"x" * 10000)
    if (root / "data" / "disk.img").stat().st_blocks * 512 >= 64 << 20:
        pytest.skip("this file system keeps no holes")
    files = BASE_FILES + ["data/disk.img"]
    _, report = check_json(root)
    assert report["installs"]["bytes"] == size_of(root, files)
    assert report["installs"]["installed_size"] == installed_size(root, files)
    assert report["installs"]["installed_size"] < 1 << 20
    done = check(root)
    assert f"Installed size: {installed_size(root, files)} bytes (in 4 KiB blocks" in done.stdout


@pytest.mark.parametrize("fixture, role, state, detail", [
    ("missing_program", 'EXEPath "bin/probe-clock-2"', "missing",
     "" if WINDOWS else "No such file or directory"),
    pytest.param("uninstaller_not_executable", "Uninstall.exe", "not executable", "",
                 marks=linux_only),
    ("text_as_jpeg", "installer.jpg", "not a loadable JPEG", "Not a JPEG file"),
])
def test_files_the_wizard_relies_on(tmp_path, fixture, role, state, detail):
    root = make_medium(tmp_path, fixture)
    done = check(root)
    assert done.returncode == 2, done.stdout
    assert re.search(rf"^  {re.escape(role)}: +{state}\b.*{detail}", done.stdout, re.M), \
        done.stdout
    _, report = check_json(root)
    assert state in [f["state"] for f in report["files"]]


def png(width, height, damage=None):
    """A PNG of `width` x `height` pixels, its bytes changed by `damage`."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body)))
    rows = b"".join(b"\x00" + b"\x80\x40\x20\xff" * width for _ in range(height))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    return damage(data) if damage else data


ICON_CASES = [
    # icon.png's bytes, the exit status, the line the report holds
    (png(64, 64), 0, r"icon\.png: +fine, a PNG of 64 x 64 pixels$"),
    (png(32, 16), 0, r"icon\.png: +fine, a PNG of 32 x 16 pixels, not square: menus squeeze it, "
                     r"small: menus blur it$"),
    (png(64, 64, lambda b: b[:-20]), 2, r"icon\.png: +not a readable PNG: it ends inside a chunk$"),
    (png(64, 64, lambda b: b[:40] + bytes([b[40] ^ 1]) + b[41:]), 2,
     r"icon\.png: +not a readable PNG: a chunk's checksum is wrong$"),
    ((DATA / "base" / "installer.jpg").read_bytes(), 2,
     r"icon\.png: +not a readable PNG: it is not a PNG file$"),
    (None, 2, r"icon\.png: +not a regular file: it is a folder$"),
]


@pytest.mark.parametrize("content, status, line", ICON_CASES,
                         ids=["square", "small and wide", "cut short", "damaged", "a JPEG",
                              "a folder"])
def test_the_menu_icon_is_a_png_a_menu_can_show(tmp_path, content, status, line):
    root = make_medium(tmp_path)
    if content is None:
        (root / "icon.png").mkdir()
    else:
        (root / "icon.png").write_bytes(content)
    done = check(root)
    assert done.returncode == status, done.stdout
    assert re.search(rf"^  {line}", done.stdout, re.M), done.stdout
    _, report = check_json(root)
    assert report["files"][1]["role"] == "icon.png"


def jpeg(tmp_path, width, height):
    """A JPEG of `width` x `height` pixels, made by ImageMagick (scripts/setup)."""
    out = tmp_path / f"{width}x{height}.jpg"
    subprocess.run(["convert", "-size", f"{width}x{height}", "xc:#c04020", str(out)], check=True)
    return out.read_bytes()


@pytest.mark.parametrize("size, status, line", [
    ((32, 64), 0, r"installer@2x\.jpg: +fine, a JPEG of 32 x 64 pixels, for screens at 200 %$"),
    ((40, 64), 2, r"installer@2x\.jpg: +not in the picture's proportions: a JPEG of 40 x 64 "
                  r"pixels, for screens at 200 %; installer\.jpg's 16 x 32 would need 32 x 64$"),
    (None, 2, r"installer@2x\.jpg: +not a loadable JPEG: "),
], ids=["in proportion", "out of shape", "not a JPEG"])
def test_a_larger_picture_is_reported_with_its_size_and_shape(tmp_path, size, status, line):
    root = make_medium(tmp_path)
    (root / "installer@2x.jpg").write_bytes(jpeg(tmp_path, *size) if size else b"not a picture")
    done = check(root)
    assert done.returncode == status, done.stdout
    assert re.search(rf"^  {line}", done.stdout, re.M), done.stdout
    _, report = check_json(root)
    assert [f["role"] for f in report["files"]][:2] == ["installer.jpg", "installer@2x.jpg"]


AUTORUN_CASES = [
    # autorun.inf's name and bytes, files made beside it, the line the report holds
    ("autorun.inf", b"[autorun]\r\nopen=Setup.exe\r\nicon=Setup.exe\r\nlabel=Probe\r\n",
     ["Setup.exe"], 0, r'autorun\.inf open= "Setup\.exe": +fine$'),
    ("autorun.inf", b"[autorun]\r\nopen=Setup.exe\r\n", [], 2,
     r'autorun\.inf open= "Setup\.exe": +missing: .+'),
    # Quoted, with a backslash and arguments.
    ("autorun.inf", b'[autorun]\r\nopen="tools\\setup tool.exe" /quiet\r\n',
     ["tools/setup tool.exe"], 0, r'autorun\.inf open= "tools(/|\\\\)setup tool\.exe": +fine$'),
    # Windows' names are without case; an open= of another section does not count.
    ("AUTORUN.INF", "[other]\r\nopen=Setup.exe\r\n[AutoRun]\r\n; comment\r\nOPEN = Start.exe\r\n"
     .encode("utf-16"), ["Setup.exe"], 2, r'AUTORUN\.INF open= "Start\.exe": +missing: .+'),
    ("autorun.inf", b"[autorun]\nopen=bin\n", [], 2,
     r'autorun\.inf open= "bin": +not a regular file'),
]


@pytest.mark.parametrize("inf, text, present, status, line", AUTORUN_CASES,
                         ids=["present", "missing", "quoted with arguments", "utf-16 any case",
                              "a folder"])
def test_autorun_program_of_a_cd(tmp_path, inf, text, present, status, line):
    root = make_medium(tmp_path)
    (root / inf).write_bytes(text)
    for name in present:
        (root / name).parent.mkdir(exist_ok=True)
        shutil.copy2(root / "Uninstall.exe", root / name)
    done = check(root)
    assert done.returncode == status, done.stdout
    assert re.search(rf"^  {line}", done.stdout, re.M), done.stdout
    _, report = check_json(root)
    assert report["files"][-1]["role"] == f"{inf} open="


def test_program_that_the_copy_leaves_out(tmp_path):
    """The menu entry starts the installed copy: a program present on the
    medium but left out of the copy is as good as missing."""
    root = make_medium(tmp_path)
    shutil.copy2(root / "bin/probe-clock", root / "bin/.probe-clock")
    (root / "tools").mkdir()
    shutil.copy2(root / "bin/probe-clock", root / "tools/probe-clock")
    rows = [
        ("bin/.probe-clock", r"not installed: bin\S{1,2}\.probe-clock: hidden"),
        ("bin", r"not a regular file: it is a folder"),
        ("./bin//probe-clock", r"fine$"),
        ("tools/../bin/probe-clock", r"fine$"),
    ]
    if not WINDOWS:  # Wine shows a link to a folder as the folder
        (root / "linked").symlink_to("tools")
        rows.append(("linked/probe-clock", r"not installed: linked: link to a folder"))
    for exe_path, expected in rows:
        set_value(root, "EXEPath", exe_path)
        done = check(root)
        assert re.search(rf'^  EXEPath "{re.escape(exe_path)}": +{expected}', done.stdout,
                         re.M), f"{exe_path}:\n{done.stdout}"


@linux_only
def test_files_that_will_not_be_installed_are_listed_with_why(tmp_path):
    root = make_medium(tmp_path, "hidden_files")
    os.mkfifo(root / "data/pipe")
    (root / "linked").symlink_to("data")
    (root / "dangling").symlink_to("nowhere")
    (root / "data/readme-link.txt").symlink_to("readme.txt")

    done = check(root)
    assert done.returncode == 2
    listed = dict(re.findall(r"^  (\S+) +(\S.*)$", done.stdout.split("Not installed")[1]
                             .split("\n\n")[0], re.M))
    assert listed == {
        ".DS_Store": "hidden",
        "data/.secret": "hidden",
        "data/pipe": "not a regular file",
        "dangling": "not a regular file",
        "linked": "link to a folder",
    }
    # Files in hidden folders and links to files are installed.
    installed = BASE_FILES + [".cache/kept.txt", "data/readme-link.txt"]
    assert f"Installs 7 files, {size_of(root, installed)} bytes." in done.stdout

    _, report = check_json(root)
    assert {s["path"]: s["reason"] for s in report["not_installed"]} == listed
    assert report["installs"]["files"] == 7


@linux_only
def test_unreadable_folder_is_listed():
    # Root reads every folder, so as root the check runs as nobody, on a
    # medium nobody may walk to.
    base = Path(tempfile.mkdtemp(prefix="ostrel-check-"))
    try:
        base.chmod(0o755)
        root = make_medium(base)
        # Readable by nobody whatever the checkout's modes and the umask.
        for path in [root, *root.rglob("*")]:
            if not path.is_symlink():
                path.chmod(0o755 if path.is_dir() or path.stat().st_mode & 0o100 else 0o644)
        (root / "locked").mkdir()
        (root / "locked/file.txt").write_text("x")
        (root / "locked").chmod(0)
        command = [BIN, str(root)]
        if os.geteuid() == 0:
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *command]
        done = subprocess.run(command, capture_output=True, text=True, timeout=60)
        assert done.returncode == 2, done.stdout + done.stderr
        assert re.search(r"^  locked/ +unreadable: .+$", done.stdout, re.M), done.stdout
        assert f"Installs 5 files, {size_of(root, BASE_FILES)} bytes." in done.stdout
    finally:
        if (base / "medium/locked").exists():
            (base / "medium/locked").chmod(0o755)
        shutil.rmtree(base)


# --- the command line ------------------------------------------------------

def test_folder_defaults_to_the_current_one(tmp_path):
    root = make_medium(tmp_path, name="a medium with spaces and ünïcode")
    here = check(None, cwd=root)
    there = check(root)
    assert here.returncode == there.returncode == 0
    assert here.stdout.replace("in .\n", f"in {native(root)}\n", 1) == there.stdout


@pytest.mark.parametrize("args, status", [
    (["--help"], 0),
    (["-h"], 0),
    (["--verbose"], 64),
    (["one", "two"], 64),
    (["/nonexistent-medium"], 64),
    ([__file__], 64),
])
def test_usage(args, status):
    done = check(None, *args)
    assert done.returncode == status
    if status == 0:
        assert "Usage: ostrel-check" in done.stdout
        for word in ["--json", "FOLDER", "Exit status", "libjpeg", "64"]:
            assert word in done.stdout
        # The version the build sets.
        assert done.stdout.rstrip().splitlines()[-1] == f"ostrel-check {VERSION}"
        assert done.stderr == ""
    else:
        assert done.stdout == ""
        assert "ostrel-check --help" in done.stderr


@pytest.mark.skipif(not WINDOWS, reason="the Windows program")
def test_windows_console_program_without_window_toolkit():
    headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", BIN], capture_output=True,
                             text=True, check=True).stdout
    assert re.search(r"^Subsystem\s+00000003\s+\(Windows CUI\)", headers, re.M)
    dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", headers)}
    # The toolkit's window part would need the common controls.
    assert "comctl32.dll" not in dlls and "uxtheme.dll" not in dlls, dlls


@pytest.mark.skipif(WINDOWS, reason="a Linux program")
def test_links_no_window_toolkit():
    libraries = subprocess.run(["ldd", shutil.which(BIN) or BIN], capture_output=True,
                               text=True, check=True).stdout
    for toolkit in ["gtk", "gdk", "wx_gtk", "libX11"]:
        assert toolkit not in libraries


# --- languages ---------------------------------------------------------------

LANGUAGE_CASES = [
    # what is done to the two-language medium, exit status, gaps
    (None, 0, []),
    # German dropped from one key: German readers would see it in English.
    (("<LocationText xml:lang=\"de-DE\">Ordner für Probe-Uhr wählen.</LocationText>", ""),
     2, [("LocationText", "de_DE")]),
    # A third language given for the Caption alone.
    (("<Caption xml:lang=\"en\">", "<Caption xml:lang=\"ja\">セットアップ</Caption><Caption xml:lang=\"en\">"),
     2, [(key, "ja") for key in ("WelcomeText", "LicenseText", "LocationText", "AppName")]),
]


@pytest.mark.parametrize("change, status, gaps", LANGUAGE_CASES, ids=["complete", "gap", "third"])
def test_languages_are_listed_and_a_missing_one_named(tmp_path, change, status, gaps):
    root = make_medium(tmp_path, "languages")
    if change:
        config = root / "config.xml"
        config.write_text(config.read_text(encoding="utf-8").replace(*change), encoding="utf-8")
    done = check(root)
    assert done.returncode == status, done.stdout
    languages = ["en", "de_DE"] if not change or "ja" not in change[1] else ["ja", "en", "de_DE"]
    assert re.search(r"^Languages \(xml:lang\): " + " ".join(languages) + "$", done.stdout, re.M)
    for key, language in gaps:
        assert re.search(rf"^  {key} is not given in {language}$", done.stdout, re.M), done.stdout
    # Keys given in no language (EXEPath, ShortcutPath) are everyone's.
    assert "EXEPath is not given" not in done.stdout

    _, report = check_json(root)
    assert report["languages"] == languages
    assert [(g["key"], g["language"]) for g in report["language_gaps"]] == gaps


def test_the_values_are_what_the_wizard_shows_and_each_language_that_differs(tmp_path):
    # The first element is German, the one without a language English: a
    # desktop of no listed language (French, say) gets the English one.
    root = make_medium(tmp_path, "languages")
    config = root / "config.xml"
    config.write_text(config.read_text(encoding="utf-8").replace(
        '<Caption xml:lang="en">Probe Clock Setup</Caption>\n'
        '  <Caption xml:lang="de-DE">Probe-Uhr einrichten</Caption>',
        '<Caption xml:lang="de-DE">Einrichten</Caption>\n  <Caption>Setup</Caption>'),
        encoding="utf-8")
    done = check(root)
    assert re.search(r'^  Caption +"Setup"$', done.stdout, re.M), done.stdout
    assert re.search(r'^    in de_DE +"Einrichten"$', done.stdout, re.M), done.stdout
    # Keys given only in languages: the first element is everyone else's.
    assert re.search(r'^  AppName +"Probe Clock"$', done.stdout, re.M), done.stdout
    assert re.search(r'^    in de_DE +"Probe-Uhr"$', done.stdout, re.M), done.stdout
    assert not re.search(r"^    in en ", done.stdout, re.M), done.stdout

    _, report = check_json(root)
    assert report["values"]["Caption"] == "Setup"
    assert report["values_by_language"]["de_DE"]["Caption"] == "Einrichten"
    assert report["values_by_language"]["de_DE"]["AppName"] == "Probe-Uhr"
    assert "en" not in report["values_by_language"]


def test_a_refused_value_in_any_language_refuses_the_medium(tmp_path):
    root = make_medium(tmp_path, "languages")
    config = root / "config.xml"
    config.write_text(config.read_text(encoding="utf-8").replace(
        "<AppName xml:lang=\"de-DE\">Probe-Uhr</AppName>",
        "<AppName xml:lang=\"de-DE\">../Uhr</AppName>"), encoding="utf-8")
    done = check(root)
    assert done.returncode == 1, done.stdout
    assert re.search(r'^config\.xml: error: AppName "\.\./Uhr": ', done.stdout, re.M), done.stdout


def sums_of(root):
    """What sha256sum writes for the base medium's installed files."""
    return "".join(f"{hashlib.sha256((root / p).read_bytes()).hexdigest()}  {p}\n"
                   for p in sorted(BASE_FILES))


def test_the_list_is_written_once_and_checks_with_sha256sum(tmp_path):
    root = make_medium(tmp_path)
    done = check(root, "--write-sums")
    assert done.returncode == 0, done.stdout + done.stderr
    assert "wrote SHA256SUMS, 5 files" in done.stderr
    assert (root / "SHA256SUMS").read_text(encoding="utf-8") == sums_of(root)
    assert "  5 of 5 listed files installed as listed." in done.stdout
    proved = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=root,
                            capture_output=True, text=True)
    assert proved.returncode == 0, proved.stdout + proved.stderr

    # An existing list is kept unless asked.
    (root / "data/readme.txt").write_text("a newer readme\n", encoding="utf-8")
    listed = (root / "SHA256SUMS").read_bytes()
    done = check(root, "--write-sums")
    assert done.returncode == 73 and done.stdout == ""
    assert "SHA256SUMS exists; --overwrite replaces it" in done.stderr
    assert (root / "SHA256SUMS").read_bytes() == listed
    done = check(root, "--write-sums", "--overwrite")
    assert done.returncode == 0, done.stdout + done.stderr
    assert (root / "SHA256SUMS").read_text(encoding="utf-8") == sums_of(root)
    assert check(root, "--overwrite").returncode == 64


def damage(root):
    (root / "data/readme.txt").write_text("changed on the medium\n", encoding="utf-8")


def lose(root):
    (root / "data/readme.txt").unlink()


def add(root):
    (root / "extra.txt").write_text("not in the list\n", encoding="utf-8")


def break_line(root):
    with open(root / "SHA256SUMS", "a", encoding="utf-8") as f:
        f.write("0123  data/readme.txt\n")


def hide(root):
    content = b"left out by the copy\n"
    (root / ".hidden").write_bytes(content)
    with open(root / "SHA256SUMS", "a", encoding="utf-8") as f:
        f.write(hashlib.sha256(content).hexdigest() + "  .hidden\n")


README = r'"data.{1,2}readme\.txt"'


@pytest.mark.parametrize("change, status, line, state", [
    (None, 0, r"5 of 5 listed files installed as listed\.", None),
    (damage, 3, README + r": damaged: its content differs from the list", "damaged"),
    (lose, 3, README + r": missing: listed at line 4, but not on the medium", "missing"),
    (add, 3, r'"extra\.txt": not listed', None),
    (break_line, 3, r'SHA256SUMS:6: malformed: not "<64 hex digits>  <path>"', None),
    pytest.param(hide, 3, r'"\.hidden": not installed: listed at line 6, but hidden or not a '
                          r'regular file, which the wizard leaves out',
                 "not installed", marks=linux_only),
], ids=["good", "bad digest", "missing", "extra", "malformed", "hidden"])
def test_a_medium_is_checked_against_its_list(tmp_path, change, status, line, state):
    root = make_medium(tmp_path)
    (root / "SHA256SUMS").write_text(sums_of(root), encoding="utf-8")
    if change:
        change(root)
    done = check(root)
    assert done.returncode == status, done.stdout
    assert re.search(rf"^  ({line})$", done.stdout, re.M), done.stdout
    if status == 3:
        assert "Result: the medium and its list of files (SHA256SUMS) disagree" in done.stdout
    code, report = check_json(root)
    assert code == status
    sums = report["sha256sums"]
    assert sums["fine"] == (status == 0)
    assert [f["state"] for f in sums["listed_files"]] == ([state] if state else [])
    assert sums["unlisted"] == (["extra.txt"] if change is add else [])
    assert [m["line"] for m in sums["malformed"]] == ([6] if change is break_line else [])
