#!/usr/bin/env python3
"""Measures Ostrel against references on this machine and prints a table.

Installation through the engine with its progress dialog against `cp -r`
of the same tree; start to wizard on screen of `ostrel` against a bare
wizard program; peak memory of `ostrel` installing 100,000 empty files
against the bare wizard program. Needs an X display (scripts/bench starts
one) and the programs built with -DOSTREL_BENCH=ON.
"""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import disc_bench
from person import BARE_WAY, Person, SessionBus, wait_for_window, xdotool

MIB = 1024 * 1024


def log(message):
    print(message, file=sys.stderr, flush=True)


# --- workloads ---------------------------------------------------------------


def write_file(path, size, block):
    with open(path, "wb") as f:
        while size > 0:
            chunk = block[: min(size, len(block))]
            f.write(chunk)
            size -= len(chunk)


def make_tree(root, folders, files_per_folder, size):
    # Incompressible data, so no layer below can take a shortcut.
    block = os.urandom(max(size, 1) if size < MIB else MIB)
    os.makedirs(root)
    for d in range(folders):
        folder = os.path.join(root, f"folder{d:03d}") if folders > 1 else root
        os.makedirs(folder, exist_ok=True)
        for n in range(files_per_folder):
            write_file(os.path.join(folder, f"file{n:05d}.dat"), size, block)


OWN_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE setup [
  <!ELEMENT setup (Caption, WelcomeText, LicenseText, LocationText, AppName, EXEPath, ShortcutPath)>
  <!ELEMENT Caption (#PCDATA)>
  <!ELEMENT WelcomeText (#PCDATA)>
  <!ELEMENT LicenseText (#PCDATA)>
  <!ELEMENT LocationText (#PCDATA)>
  <!ELEMENT AppName (#PCDATA)>
  <!ELEMENT EXEPath (#PCDATA)>
  <!ELEMENT ShortcutPath (#PCDATA)>
]>
<setup>
  <Caption>Bench Setup</Caption>
  <WelcomeText>Welcome to the setup of Bench.</WelcomeText>
  <LicenseText>{licence}</LicenseText>
  <LocationText>Choose the folder to install Bench in.</LocationText>
  <AppName>Bench</AppName>
  <EXEPath>bin/bench</EXEPath>
  <ShortcutPath>Bench</ShortcutPath>
</setup>
"""


def make_own_medium(root):
    """A small medium for when the project's sample medium is not there."""
    os.makedirs(os.path.join(root, "bin"))
    os.makedirs(os.path.join(root, "doc"))
    licence = "Permission is granted to use this program. " * 60
    with open(os.path.join(root, "config.xml"), "w", encoding="utf-8") as f:
        f.write(OWN_CONFIG.format(licence=licence))
    subprocess.run(["convert", "-size", "164x312", "gradient:navy-skyblue", "-quality", "90",
                    os.path.join(root, "installer.jpg")], check=True)
    write_file(os.path.join(root, "bin", "bench"), 2 * MIB, os.urandom(MIB))
    os.chmod(os.path.join(root, "bin", "bench"), 0o755)
    write_file(os.path.join(root, "Uninstall.exe"), 64 * 1024, os.urandom(64 * 1024))
    for n in range(20):
        write_file(os.path.join(root, "doc", f"page{n:02d}.html"), 8 * 1024, os.urandom(8 * 1024))


def caption_of(medium):
    """The wizard's title: the text of the first Caption element below the root."""
    root = ElementTree.parse(os.path.join(medium, "config.xml")).getroot()
    for element in root.iter():
        if element is not root and element.tag.rsplit("}", 1)[-1] == "Caption":
            return element.text or ""
    return ""


# --- measuring ---------------------------------------------------------------


def remove(path):
    if os.path.lexists(path):
        shutil.rmtree(path)


def settle():
    # Written data of one run must not be flushed during the next.
    os.sync()


def empty_folder(path):
    """`path` as an empty folder, with nothing left to flush."""
    remove(path)
    os.makedirs(path)
    settle()
    return path


def run_pattern(programs, source, destination):
    result = subprocess.run([programs["copy_pattern"], source, destination], capture_output=True,
                            text=True)
    values = parse_pairs(result.stdout)
    if result.returncode != 0 or "copy_seconds" not in values:
        raise RuntimeError(f"copy_pattern failed: {result.stderr.strip()}")
    return float(values["copy_seconds"])


def run_cp(source, destination):
    start = time.perf_counter()
    subprocess.run(["cp", "-r", source, destination], check=True)
    return time.perf_counter() - start


def run_cp_sync(source, destination):
    """`cp -r`, then the destination's file system flushed: what a copy that
    survives a power cut costs at least."""
    start = time.perf_counter()
    subprocess.run(["cp", "-r", source, destination], check=True)
    subprocess.run(["sync", "-f", destination], check=True)
    return time.perf_counter() - start


def parse_pairs(text):
    values = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2:
            values[parts[0]] = parts[1]
    return values


def run_install(programs, source, destination, picture="", title="", dialog=True):
    """Runs the engine; returns (copy seconds, peak RSS of the process in KiB,
    seconds of the copy spent inside the progress dialog's calls)."""
    argv = [programs["bench_install"]] + ([] if dialog else ["--no-dialog"])
    argv += [source, destination]
    if picture:
        argv += [picture, title]
    with tempfile.TemporaryFile(mode="w+") as err:
        process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=err, text=True)
        out = process.stdout.read()
        process.stdout.close()
        # wait4 rather than wait: it gives this one child's peak memory.
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        errors = err.read().strip()
    values = parse_pairs(out)
    if process.returncode != 0 or "copy_seconds" not in values:
        raise RuntimeError(f"bench_install failed ({process.returncode}): {errors[:2000]}")
    if int(values["failures"]) != 0:
        raise RuntimeError(f"bench_install lost files: {errors[:2000]}")
    return float(values["copy_seconds"]), usage.ru_maxrss, float(values["observer_seconds"])


def run_windowed(programs, title, cwd, argv, linger_ms=0, env=None):
    """Start to window mapped, and peak RSS, of a program ended after `linger_ms`."""
    command = [programs["window_timer"], "--title", title, "--cwd", cwd,
               "--linger", str(linger_ms), "--timeout", "60", "--"] + argv
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    values = parse_pairs(result.stdout)
    if result.returncode != 0 or "mapped_seconds" not in values:
        raise RuntimeError(f"{argv[0]}: {result.stderr.strip()}")
    return float(values["mapped_seconds"]), int(values["maxrss_kib"])


def alternate(runs, sides):
    """Runs every side `runs` times, in another order each round.

    The order is shuffled with the round as seed, so that no side always
    runs right after the same other one (a copy after a large write()-based
    one pays for it). `sides` maps a name to a function that measures once;
    returns the lists of values by name.
    """
    names = list(sides)
    values = {name: [] for name in names}
    for round_index in range(runs):
        order = list(names)
        random.Random(round_index).shuffle(order)
        for name in order:
            values[name].append(sides[name]())
    return values


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


# --- the benchmarks ----------------------------------------------------------


class Table:
    def __init__(self, header):
        self.header = header
        self.rows = []

    def add(self, *cells):
        self.rows.append(cells)

    def print(self, out):
        widths = [max(len(row[i]) for row in [self.header] + self.rows)
                  for i in range(len(self.header))]
        for row in [self.header] + self.rows:
            print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip(),
                  file=out)


class Report:
    """The table of results, and beside it where each workload's time goes."""

    def __init__(self):
        self.results = Table(("workload", "ours", "reference", "ratio", "ours min-max",
                              "reference min-max", "target", "met", "load"))
        self.bounds = Table(("workload", "ours", "figure", "what the figure is", "reference"))
        self.failed = False

    def add(self, workload, values, unit, target_text, met, bounds, load=""):
        """`values` maps a side's name to its measured values; `bounds` maps
        a side's name to what that side shows."""
        medians = {side: statistics.median(v) for side, v in values.items()}
        ours, reference = medians["ours"], medians["reference"]
        show = seconds_text if unit == "s" else mib_text
        ratio = ours / reference if reference else float("inf")
        met_text = "-" if met is None else "yes" if met else "NO"

        def spread(side):
            return f"{show(min(values[side]))} - {show(max(values[side]))}"

        self.results.add(workload, show(ours), show(reference), f"{ratio:.2f}", spread("ours"),
                         spread("reference"), target_text, met_text, load)
        for side, text in bounds.items():
            if side in medians:
                self.bounds.add(workload, show(ours), show(medians[side]), text, show(reference))


def seconds_text(value):
    return f"{value:.3f} s"


def mib_text(kib):
    return f"{kib / 1024:.1f} MiB"


def fmt(values):
    return ", ".join(f"{v:.3f}" if isinstance(v, float) else str(v) for v in values)


def medians_of(name, values):
    log("  " + name + ": " + "; ".join(f"{side} {fmt(v)}" for side, v in values.items()))
    return {side: statistics.median(v) for side, v in values.items()}


def measured(name, runs, sides):
    """Alternating runs of `sides`; returns the values and the load average
    before and after, as text."""
    before = load_average()
    values = alternate(runs, sides)
    medians_of(name, values)
    return values, f"{before:.1f} -> {load_average():.1f}"


def bench_copy(report, programs, name, source, scratch, runs, target_ratio):
    destinations = {side: os.path.join(scratch, side)
                    for side in ("ours", "bound", "floor", "reference")}

    def fresh(side):
        remove(destinations[side])
        settle()
        return destinations[side]

    in_dialog = []

    def ours():
        seconds, _, observer_seconds = run_install(programs, source, fresh("ours"))
        in_dialog.append(observer_seconds)
        return seconds

    sides = {
        "ours": ours,
        "bound": lambda: run_install(programs, source, fresh("bound"), dialog=False)[0],
        "floor": lambda: run_pattern(programs, source, fresh("floor")),
        "reference": lambda: run_cp(source, fresh("reference")),
    }
    # One untimed run each leaves the source equally warm for every side.
    for side in sides.values():
        side()
    check_same_tree(source, destinations["ours"])
    del in_dialog[:]  # the warm-up's
    values, load = measured(name, runs, sides)
    values["in dialog"] = in_dialog
    for destination in destinations.values():
        remove(destination)
    settle()
    medians = {side: statistics.median(v) for side, v in values.items()}
    if target_ratio is None:
        target_text, met = "none", None
    else:
        target_text = f"<= {target_ratio:.2f}x"
        met = medians["ours"] <= target_ratio * medians["reference"]
    report.add(name, values, "s", target_text, met, {
        "bound": "the engine's copy without its dialog",
        "floor": "kernel copy to a temporary file + rename, no toolkit",
        "in dialog": "(part of ours spent inside the progress dialog's calls)",
    }, load)


def blocks_of(tree):
    """Bytes on disk of every file below `tree`."""
    total = 0
    for folder, _, files in os.walk(tree):
        for file_name in files:
            total += os.lstat(os.path.join(folder, file_name)).st_blocks * 512
    return total


def bench_sparse(report, programs, source, scratch, runs, target_ratio):
    """A file of holes: the copy's time against cp's, and the space each
    copy takes on disk."""
    destinations = {side: os.path.join(scratch, side) for side in ("ours", "bound", "reference")}

    def fresh(side):
        remove(destinations[side])
        settle()
        return destinations[side]

    sides = {
        "ours": lambda: run_install(programs, source, fresh("ours"))[0],
        "bound": lambda: run_install(programs, source, fresh("bound"), dialog=False)[0],
        "reference": lambda: run_cp(source, fresh("reference")),
    }
    for side in sides.values():
        side()
    check_same_tree(source, destinations["ours"])
    ours_blocks = blocks_of(destinations["ours"])
    cp_blocks = blocks_of(destinations["reference"])
    name = "5 GB sparse file"
    values, load = measured(name, runs, sides)
    for destination in destinations.values():
        remove(destination)
    settle()
    medians = {side: statistics.median(v) for side, v in values.items()}
    met = medians["ours"] <= target_ratio * medians["reference"] and ours_blocks <= cp_blocks
    report.add(name, values, "s", f"<= {target_ratio:.2f}x, blocks <= cp's", met,
               {"bound": "the engine's copy without its dialog"}, load)
    report.bounds.add(name, seconds_text(medians["ours"]), f"{ours_blocks / MIB:.1f} MiB",
                      f"on disk after our copy (cp's: {cp_blocks / MIB:.1f} MiB)",
                      seconds_text(medians["reference"]))


def run_walk(programs, tree):
    result = subprocess.run([programs["bench_walk"], tree], capture_output=True, text=True)
    values = parse_pairs(result.stdout)
    if result.returncode != 0 or "walk_seconds" not in values:
        raise RuntimeError(f"bench_walk failed: {result.stderr.strip()}")
    return float(values["walk_seconds"]), int(values["files"])


def run_find(tree):
    start = time.perf_counter()
    result = subprocess.run(f"find '{tree}' -type f | wc -l", shell=True, check=True,
                            capture_output=True, text=True)
    seconds = time.perf_counter() - start
    return seconds, int(result.stdout.strip())


def bench_walk(report, programs, tree, runs, target_ratio):
    counts = {"ours": run_walk(programs, tree)[1], "reference": run_find(tree)[1]}
    if counts["ours"] != counts["reference"]:
        raise RuntimeError(f"the walk found {counts['ours']} files, find {counts['reference']}")
    sides = {
        "ours": lambda: run_walk(programs, tree)[0],
        "reference": lambda: run_find(tree)[0],
    }
    name = "walk of 100,000 files"
    values, load = measured(name, runs, sides)
    medians = {side: statistics.median(v) for side, v in values.items()}
    report.add(name, values, "s", f"<= {target_ratio:.2f}x",
               medians["ours"] <= target_ratio * medians["reference"], {}, load)


def check_same_tree(source, destination):
    """The engine must have copied every file whole, or the timing means nothing."""
    for folder, _, files in os.walk(source):
        for name in files:
            if name.startswith("."):
                continue
            original = os.path.join(folder, name)
            if not os.path.isfile(original):
                continue
            copy = os.path.join(destination, os.path.relpath(original, source))
            if not os.path.isfile(copy) or os.path.getsize(copy) != os.path.getsize(original):
                raise RuntimeError(f"the engine did not copy {original} whole")


# --- what the person installing sees ------------------------------------------


def app_name_of(medium):
    root = ElementTree.parse(os.path.join(medium, "config.xml")).getroot()
    return next(e.text for e in root.iter() if e.tag.rsplit("}", 1)[-1] == "AppName")


def as_medium(tree, sample):
    """Makes `tree` a medium: the sample medium's configuration and picture
    beside its files."""
    for name in ("config.xml", "installer.jpg"):
        shutil.copy(os.path.join(sample, name), os.path.join(tree, name))


def check_menu_entries(home):
    """Both menus have both entries: the program and the uninstaller."""
    found = []
    for menu in ("share", "system"):
        for folder, _, files in os.walk(os.path.join(home, menu, "applications")):
            found += [name for name in files if name.endswith(".desktop")]
    if len(found) != 4:
        raise RuntimeError(f"expected 4 menu entries, found {sorted(found)}")


def bench_finish(report, programs, person, name, medium, scratch, runs, target_ratio,
                 check=check_same_tree):
    """Finish to the end box of the real program, against `cp -r` of the same
    medium into the same file system, with the accessibility bus on and off."""
    title = caption_of(medium)
    app_name = app_name_of(medium)
    destination = os.path.join(scratch, "finish")

    def ours(program, bus_on):
        seconds = person.install(program, medium, title, empty_folder(destination), bus_on)
        check(medium, os.path.join(destination, app_name))
        check_menu_entries(os.path.join(scratch, "home"))
        return seconds

    sides = {
        "bus on": lambda: ours(programs["ostrel"], True),
        "bus off": lambda: ours(programs["ostrel"], False),
        # The installer flushes before its end box; so does the reference.
        "reference": lambda: run_cp_sync(medium,
                                         os.path.join(empty_folder(destination), app_name)),
        "cp -r without sync": lambda: run_cp(medium,
                                             os.path.join(empty_folder(destination), app_name)),
    }
    for other in ("release", "before"):
        if other in programs:
            sides[f"{other}, bus on"] = (lambda p: lambda: ours(p, True))(programs[other])
            sides[f"{other}, bus off"] = (lambda p: lambda: ours(p, False))(programs[other])
    # The warm-up: the bus-on runs come first, they find the buttons.
    for side in sides.values():
        side()
    values, load = measured(f"{name}, Finish to end box", runs, sides)
    remove(destination)
    settle()
    medians = {side: statistics.median(v) for side, v in values.items()}
    for side in sides:
        if side == "reference":
            continue
        ratio_values = {"ours": values[side], "reference": values["reference"]}
        measure = target_ratio is not None and not side.startswith("cp ")
        met = medians[side] <= target_ratio * medians["reference"] if measure else None
        target_text = f"<= {target_ratio:.2f}x" if measure else "-"
        report.add(f"{name}: Finish to end box, {side}", ratio_values, "s", target_text, met,
                   {}, load)


def bench_list_cost(report, programs, person, name, medium, scratch, runs, target_ratio):
    """Finish to the end box of the same medium with and without its list of
    files (SHA256SUMS), which the wizard checks as it copies: the list's
    cost from a local disk."""
    title = caption_of(medium)
    app_name = app_name_of(medium)
    destination = os.path.join(scratch, "finish")
    listed = medium + " listed"
    remove(listed)
    shutil.copytree(medium, listed)
    disc_bench.write_sums(listed)

    def ours(source, bus_on=False):
        seconds = person.install(programs["ostrel"], source, title, empty_folder(destination),
                                 bus_on)
        check_same_tree(source, os.path.join(destination, app_name))
        return seconds

    sides = {"with the list": lambda: ours(listed), "reference": lambda: ours(medium)}
    # The warm-up: with the bus on, which finds the buttons for the timed runs.
    ours(listed, True)
    ours(medium, True)
    values, load = measured(f"{name}, with and without the list", runs, sides)
    remove(destination)
    remove(listed)
    settle()
    ratio_values = {"ours": values["with the list"], "reference": values["reference"]}
    met = (statistics.median(values["with the list"]) <=
           target_ratio * statistics.median(values["reference"]))
    report.add(f"{name}: Finish to end box with SHA256SUMS, against without", ratio_values, "s",
               f"<= {target_ratio:.2f}x", met, {}, load)


def bench_upgrade(report, programs, person, name, medium, scratch, runs):
    """Finish to the end box over an earlier installation of the same tree
    (every file replaced, as by a new version), against `cp -r` over it in
    place followed by `sync -f`: the price of keeping the earlier version
    whole until the commit."""
    title = caption_of(medium)
    app_name = app_name_of(medium)
    destination = os.path.join(scratch, "finish")
    installed = os.path.join(destination, app_name)

    def earlier_version():
        remove(destination)
        os.makedirs(destination)
        subprocess.run(["cp", "-r", medium, installed], check=True)
        # Other sizes than the new version's, so that the check below sees
        # every file replaced.
        for folder, _, files in os.walk(os.path.join(installed, "files")):
            for file_name in files:
                os.truncate(os.path.join(folder, file_name), 100)
        settle()

    def ours(program, bus_on):
        earlier_version()
        seconds = person.install(program, medium, title, destination, bus_on)
        check_same_tree(medium, installed)
        if any(entry.startswith(".ostrel-") for entry in os.listdir(destination)):
            raise RuntimeError("temporaries left beside the installation")
        return seconds

    def reference():
        earlier_version()
        start = time.perf_counter()
        subprocess.run(["cp", "-rT", medium, installed], check=True)
        subprocess.run(["sync", "-f", installed], check=True)
        return time.perf_counter() - start

    sides = {"bus off": lambda: ours(programs["ostrel"], False), "reference": reference}
    if "before" in programs:
        sides["before, bus off"] = lambda: ours(programs["before"], False)
    # The warm-up: a run with the bus on finds each wizard's buttons, which
    # the timed runs then press without it.
    ours(programs["ostrel"], True)
    if "before" in programs:
        ours(programs["before"], True)
    reference()
    values, load = measured(f"{name}, upgrade, Finish to end box", runs, sides)
    remove(destination)
    settle()
    for side in sides:
        if side != "reference":
            report.add(f"{name} over an earlier installation: Finish to end box, {side}",
                       {"ours": values[side], "reference": values["reference"]}, "s", "-", None,
                       {}, load)


def bench_fixed_cost(report, programs, person, medium, scratch, runs):
    """Finish to end box for the sample medium, against a bare wizard that
    shows a message box when Finish is clicked."""
    title = caption_of(medium)
    picture = os.path.join(medium, "installer.jpg")
    destination = os.path.join(scratch, "finish")

    bare = [title, picture, "--box"]
    sides = {}
    for bus_on, mode in ((True, "bus on"), (False, "bus off")):
        sides[mode] = (lambda b: lambda: person.install(programs["ostrel"], medium, title,
                                                        empty_folder(destination), b))(bus_on)
        if "before" in programs:
            sides[f"before, {mode}"] = (lambda b: lambda: person.install(
                programs["before"], medium, title, empty_folder(destination), b))(bus_on)
        sides[f"reference, {mode}"] = (lambda b: lambda: person.install(
            programs["minimal_wizard"], medium, title, None, b, way=BARE_WAY, args=bare))(bus_on)
    for side in sides.values():
        side()
    values, load = measured("fixed cost, Finish to end box", runs, sides)
    remove(destination)
    medians = {side: statistics.median(v) for side, v in values.items()}
    for mode in ("bus on", "bus off"):
        ratio_values = {"ours": values[mode], "reference": values[f"reference, {mode}"]}
        met = medians[mode] <= medians[f"reference, {mode}"] + 0.010
        report.add(f"sample medium: Finish to end box, {mode} (ref: bare wizard's box)",
                   ratio_values, "s", "<= ref + 10 ms", met, {}, load)
        if "before" in programs:
            before = {"ours": values[f"before, {mode}"], "reference": values[f"reference, {mode}"]}
            report.add(f"sample medium: Finish to end box, before, {mode} (ref: bare wizard's box)",
                       before, "s", "<= ref + 10 ms",
                       medians[f"before, {mode}"] <= medians[f"reference, {mode}"] + 0.010, {},
                       load)


def xml_library_of(program):
    """The shared XML library that `program` loads, as the dynamic linker finds it."""
    result = subprocess.run(["ldd", program], capture_output=True, text=True, check=True)
    for line in result.stdout.splitlines():
        parts = line.split()
        if parts and parts[0].startswith("libxerces-c") and len(parts) >= 3:
            return parts[2]
    return None


def bench_startup(report, programs, medium, runs, bus):
    """Start to wizard on screen, with the accessibility bus off and on; the
    bare wizard is run the same way each time."""
    title = caption_of(medium)
    picture = os.path.join(medium, "installer.jpg")
    minimal = [programs["minimal_wizard"], title, picture]
    envs = {"bus off": bus.env(os.environ, False), "bus on": bus.env(os.environ, True)}
    sides = {}
    for mode, env in envs.items():
        def windowed(argv, env=env):
            return lambda: run_windowed(programs, title, medium, argv, env=env)[0]

        sides[f"ours, {mode}"] = windowed([programs["ostrel"]])
        sides[f"reference, {mode}"] = windowed(minimal)
        if "release" in programs:
            sides[f"release, {mode}"] = windowed([programs["release"]])
    # The bare wizard with the XML library and its dependencies loaded, which
    # any program reading the configuration pays before its first window.
    xml_library = xml_library_of(programs["ostrel"])
    if xml_library:
        env = dict(envs["bus off"], LD_PRELOAD=xml_library)
        sides["bound"] = lambda: run_windowed(programs, title, medium, minimal, env=env)[0]
    for side in sides.values():
        side()
    values, load = measured("start-up", runs, sides)
    medians = {side: statistics.median(v) for side, v in values.items()}
    for mode in envs:
        reference = values[f"reference, {mode}"]
        ours = {"ours": values[f"ours, {mode}"], "reference": reference}
        if mode == "bus off":
            ours["bound"] = values.get("bound", reference)
        report.add(f"start to wizard on screen, {mode}", ours, "s", "<= 1.15x",
                   medians[f"ours, {mode}"] <= 1.15 * medians[f"reference, {mode}"],
                   {"bound": "the bare wizard with the XML library loaded"}
                   if mode == "bus off" and xml_library else {}, load)
        if "release" in programs:
            release = {"ours": values[f"release, {mode}"], "reference": reference}
            report.add(f"start to wizard on screen, release binary, {mode}", release, "s",
                       "<= 1.10x",
                       medians[f"release, {mode}"] <= 1.10 * medians[f"reference, {mode}"], {},
                       load)


def press(window, *keys):
    xdotool("windowfocus", "--sync", window)
    for key in keys:
        xdotool("key", "--delay", "60", key)
        time.sleep(0.3)  # the wizard finishes the page change the key started


def close_message(process, title, wizard):
    """Presses Return on the completion message until the program ends. The
    box is looked up again each time: another window may carry the same
    title for a moment, and a box just mapped may not take the focus yet."""
    for _ in range(20):
        box = wait_for_window(process, title, exclude={wizard}, timeout=600)
        time.sleep(0.3)
        press(box, "Return")
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid == process.pid:
                process.returncode = os.waitstatus_to_exitcode(status)
                return status, usage
            time.sleep(0.05)
    raise RuntimeError("the completion message did not close")


def run_program_install(programs, medium, home, destination):
    """Installs `medium` with `ostrel` itself, driven by keyboard as a person
    would (Next, Agree, Next, the folder, Finish, OK); returns its peak RSS."""
    title = caption_of(medium)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "share"),
               XDG_DATA_DIRS=os.path.join(home, "system"))
    process = subprocess.Popen([programs["ostrel"]], cwd=medium, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wizard = wait_for_window(process, title, timeout=60)
        press(wizard, "alt+n", "alt+a", "alt+n", "ctrl+a")
        xdotool("type", "--delay", "20", destination)
        press(wizard, "alt+f")
        # The completion message carries the wizard's title too.
        status, usage = close_message(process, title, wizard)
    except BaseException:
        if process.returncode is None:
            process.kill()
            process.wait()
        raise
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"ostrel ended with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_maxrss


def bench_memory(report, programs, medium, big_medium, scratch, runs):
    """`big_medium` is the sample medium with the 100,000 empty files added."""
    title = caption_of(medium)
    picture = os.path.join(medium, "installer.jpg")
    destination = os.path.join(scratch, "ours")
    home = os.path.join(scratch, "home")
    app_name = [e.text for e in ElementTree.parse(os.path.join(medium, "config.xml")).iter()
                if e.tag == "AppName"][0]

    def ours():
        remove(destination)
        remove(home)
        os.makedirs(destination)
        settle()
        maxrss = run_program_install(programs, big_medium, home, destination)
        check_same_tree(big_medium, os.path.join(destination, app_name))
        return maxrss

    def engine(tree):
        remove(destination)
        settle()
        return run_install(programs, tree, destination, picture, title)[1]

    sides = {
        "ours": ours,
        # The engine and its dialog under a bare wizard, without the rest of
        # the program, for the same medium and for the sample medium alone.
        "engine": lambda: engine(big_medium),
        "engine, small": lambda: engine(medium),
        # Ended a second after it is on screen, once it has painted.
        "reference": lambda: run_windowed(programs, title, medium,
                                          [programs["minimal_wizard"], title, picture],
                                          linger_ms=1000)[1],
        "program": lambda: run_windowed(programs, title, medium, [programs["ostrel"]],
                                        linger_ms=1000)[1],
    }
    values, load = measured("peak memory (KiB)", runs, sides)
    medians = {side: statistics.median(v) for side, v in values.items()}
    remove(destination)
    remove(home)
    settle()
    report.add("peak memory, 100,000 empty files", values, "KiB", "<= ref + 30 MiB",
               medians["ours"] <= medians["reference"] + 30 * 1024, {
                   "program": "ostrel on the sample medium, a second on screen, no installation",
                   "engine": "engine + dialog under a bare wizard, the same 100,000 files",
                   "engine, small": "engine + dialog under a bare wizard, the sample medium",
               }, load)


def attempt(report, name, bench, *args):
    """Runs one benchmark; a failure is shown in its row, and the others still run."""
    try:
        bench(*args)
    except Exception as error:
        log(f"  {name}: FAILED: {error}")
        report.results.add(name, "failed", "-", "-", "-", "-", "-", "NO", "-")
        report.failed = True


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="build folder with the bench programs")
    parser.add_argument("--medium", help="sample medium (default: a generated one)")
    parser.add_argument("--runs", type=int, default=7, help="timed runs of each side")
    parser.add_argument("--tmp", default=None, help="where to generate the workloads")
    parser.add_argument("--release", help="a release binary (dist/linux/ostrel) to time "
                        "in the start-up row too")
    parser.add_argument("--before", help="an earlier build of ostrel, run beside this one in "
                        "the Finish to end box rows")
    parser.add_argument("--only", default="", help="comma-separated subset: "
                        "small,mid,large,sparse,walk,medium,startup,memory, the Finish to "
                        "end box rows finish-small,finish-mid,finish-large,finish-sparse,"
                        "finish-fixed, finish-upgrade, finish-list-mid, finish-list-small (finish: all "
                        "eight), and disc (from a modelled drive)")
    parser.add_argument("--disc-cases", default="", help="the disc rows to run, as "
                        "medium:maker:drive,... (media app, mib, small; makers xorriso, "
                        "genisoimage; drives dvd, cd, usb); default: all of disc_bench's")
    parser.add_argument("--disc-scale", type=float, default=1.0, help="wall seconds per "
                        "second of the modelled drive (below 1 runs the disc rows faster)")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    programs = {
        "ostrel": os.path.join(build, "ostrel"),
        "bench_install": os.path.join(build, "bench", "bench_install"),
        "minimal_wizard": os.path.join(build, "bench", "minimal_wizard"),
        "window_timer": os.path.join(build, "bench", "window_timer"),
        "copy_pattern": os.path.join(build, "bench", "copy_pattern"),
        "bench_walk": os.path.join(build, "bench", "bench_walk"),
    }
    if args.release:
        programs["release"] = os.path.abspath(args.release)
    if args.before:
        programs["before"] = os.path.abspath(args.before)
    for path in programs.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"not built: {path}")
    if not os.environ.get("DISPLAY"):
        sys.exit("no X display")
    finish_rows = {"finish-small", "finish-mid", "finish-large", "finish-sparse", "finish-fixed",
                   "finish-upgrade", "finish-list-mid", "finish-list-small"}
    selected = set(filter(None, args.only.split(","))) or {
        "small", "mid", "large", "sparse", "walk", "medium", "startup", "memory", "disc",
        *finish_rows}
    if "finish" in selected:
        selected |= finish_rows

    work = tempfile.mkdtemp(prefix="ostrel-bench-", dir=args.tmp)
    disc_lines = []
    report = Report()
    # A private session bus, on which the accessibility bus is started the
    # first time a program asks for it, as in a desktop session.
    bus = SessionBus()
    try:
        medium = os.path.join(work, "medium")
        if args.medium:
            shutil.copytree(args.medium, medium, symlinks=True)
            medium_name = "sample medium"
        else:
            make_own_medium(medium)
            medium_name = "sample medium (generated)"
        scratch = os.path.join(work, "out")
        os.makedirs(scratch)
        # The first toolkit program on a fresh X server probes OpenGL and
        # leaves the answer on the server; no measured run should pay that.
        title = caption_of(medium)
        run_windowed(programs, title, medium,
                     [programs["minimal_wizard"], title, os.path.join(medium, "installer.jpg")])

        copies = [
            ("small", "20,000 x 4 KiB in 200 folders", (200, 100, 4096), 0.70),
            ("mid", "200 x 1 MiB", (1, 200, MIB), 0.90),
            ("large", "2 x 512 MiB", (1, 2, 512 * MIB), 1.00),
        ]
        for key, name, shape, target in copies:
            if key not in selected:
                continue
            log(f"generating {name}")
            source = os.path.join(work, key)
            make_tree(source, *shape)
            settle()
            log(f"measuring {name}")
            attempt(report, name, bench_copy, report, programs, name, source, scratch, args.runs,
                    target)
            remove(source)
        if "sparse" in selected:
            log("generating a 5 GB sparse file")
            source = os.path.join(work, "sparse")
            os.makedirs(source)
            subprocess.run(["truncate", "-s", "5G", os.path.join(source, "sparse.img")],
                           check=True)
            log("measuring the sparse file")
            attempt(report, "5 GB sparse file", bench_sparse, report, programs, source, scratch,
                    args.runs, 2.0)
            remove(source)
        person = Person(bus, scratch)
        if "finish-fixed" in selected:
            log("measuring Finish to end box for the sample medium")
            attempt(report, "sample medium: Finish to end box", bench_fixed_cost, report,
                    programs, person, medium, scratch, args.runs)
        finishes = [
            ("finish-small", "20,000 x 4 KiB in 200 folders", (200, 100, 4096), 0.80),
            ("finish-mid", "200 x 1 MiB", (1, 200, MIB), None),
            ("finish-large", "2 x 512 MiB", (1, 2, 512 * MIB), 1.00),
        ]
        for key, name, shape, target in finishes:
            if key not in selected:
                continue
            log(f"generating {name} as a medium")
            source = os.path.join(work, key)
            make_tree(os.path.join(source, "files"), *shape)
            as_medium(source, medium)
            settle()
            log(f"measuring {name}, Finish to end box")
            attempt(report, f"{name}: Finish to end box", bench_finish, report, programs, person,
                    name, source, scratch, args.runs, target)
            remove(source)
        lists = [
            ("finish-list-mid", "200 x 1 MiB", (1, 200, MIB)),
            ("finish-list-small", "20,000 x 4 KiB in 200 folders", (200, 100, 4096)),
        ]
        for key, name, shape in lists:
            if key not in selected:
                continue
            log(f"generating {name} as a medium, with and without its list")
            source = os.path.join(work, key)
            make_tree(os.path.join(source, "files"), *shape)
            as_medium(source, medium)
            settle()
            log(f"measuring {name}, with and without the list")
            attempt(report, f"{name}: with SHA256SUMS", bench_list_cost, report, programs,
                    person, name, source, scratch, args.runs, 1.2)
            remove(source)
        if "finish-upgrade" in selected:
            name = "20,000 x 4 KiB in 200 folders"
            log(f"generating {name} as a medium")
            source = os.path.join(work, "finish-upgrade")
            make_tree(os.path.join(source, "files"), 200, 100, 4096)
            as_medium(source, medium)
            settle()
            log(f"measuring {name} over an earlier installation, Finish to end box")
            attempt(report, f"{name} over an earlier installation: Finish to end box",
                    bench_upgrade, report, programs, person, name, source, scratch, args.runs)
            remove(source)
        if "finish-sparse" in selected:
            log("generating a medium with a 5 GB sparse file")
            source = os.path.join(work, "finish-sparse")
            os.makedirs(source)
            subprocess.run(["truncate", "-s", "5G", os.path.join(source, "sparse.img")],
                           check=True)
            as_medium(source, medium)

            def holes_kept(medium_folder, installed):
                check_same_tree(medium_folder, installed)
                if blocks_of(installed) > blocks_of(medium_folder) + MIB:
                    raise RuntimeError("the sparse file lost its holes")

            log("measuring the sparse file, Finish to end box")
            attempt(report, "5 GB sparse file: Finish to end box", bench_finish, report,
                    programs, person, "5 GB sparse file", source, scratch, args.runs, 2.0,
                    holes_kept)
            remove(source)
        if "walk" in selected:
            log("generating 100,000 empty files for the walk")
            source = os.path.join(work, "walk")
            make_tree(source, 100, 1000, 0)
            settle()
            log("measuring the walk")
            attempt(report, "walk of 100,000 files", bench_walk, report, programs, source,
                    args.runs, 0.6)
            remove(source)
        if "medium" in selected:
            log(f"measuring {medium_name}")
            attempt(report, medium_name, bench_copy, report, programs, medium_name, medium,
                    scratch, args.runs, None)
        if "startup" in selected:
            log("measuring start to wizard on screen")
            attempt(report, "start to wizard on screen", bench_startup, report, programs, medium,
                    2 * args.runs, bus)
        if "memory" in selected:
            log("generating 100,000 empty files")
            big_medium = os.path.join(work, "big-medium")
            shutil.copytree(medium, big_medium, symlinks=True)
            make_tree(os.path.join(big_medium, "empty"), 100, 1000, 0)
            settle()
            log("measuring peak memory")
            attempt(report, "peak memory, 100,000 empty files", bench_memory, report, programs,
                    medium, big_medium, scratch, 3)
            remove(big_medium)
        if "disc" in selected:
            cases = [tuple(case.split(":")) for case in args.disc_cases.split(",") if case]
            sample = {"medium": medium, "title": caption_of(medium),
                      "app_name": app_name_of(medium)}
            try:
                disc_lines = disc_bench.run(programs, person, sample, os.path.join(work, "disc"),
                                            args.runs, args.disc_scale, cases or None)
            except Exception as error:
                log(f"  disc rows: FAILED: {error}")
                disc_lines = [f"disc rows FAILED: {error}"]
                report.failed = True
    finally:
        bus.stop()
        shutil.rmtree(work, ignore_errors=True)

    print()
    print(f"nproc {len(os.sched_getaffinity(0))}; medians of {args.runs} timed runs per side "
          f"({2 * args.runs} for start-up, 3 for memory), sides alternating; load is the "
          f"1-minute load average before -> after each row")
    report.results.print(sys.stdout)
    print()
    print("Where the time and memory go (medians of the same runs):")
    report.bounds.print(sys.stdout)
    if disc_lines:
        print()
        print(f"From a disc through the drive model (medians of {args.runs}; seconds of the "
              f"modelled drive, scale {args.disc_scale}):")
        for line in disc_lines:
            print(line)
    if report.failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
