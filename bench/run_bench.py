#!/usr/bin/env python3
"""Measures Ostrel against references on this machine and prints a table.

Installation through the engine with its progress dialog against `cp -r`
of the same tree; start to wizard on screen of `ostrel` against a bare
wizard program; peak memory of an installation of 100,000 empty files
against the bare wizard program. Needs an X display (scripts/bench starts
one) and the programs built with -DOSTREL_BENCH=ON.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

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


def run_cp(source, destination):
    start = time.perf_counter()
    subprocess.run(["cp", "-r", source, destination], check=True)
    return time.perf_counter() - start


def parse_pairs(text):
    values = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2:
            values[parts[0]] = parts[1]
    return values


def run_install(programs, source, destination, picture="", title=""):
    """Runs the engine; returns (copy seconds, peak RSS of the process in KiB)."""
    argv = [programs["bench_install"], source, destination]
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
    return float(values["copy_seconds"]), usage.ru_maxrss


def run_windowed(programs, title, cwd, argv, linger_ms=0):
    """Start to window mapped, and peak RSS, of a program ended after `linger_ms`."""
    command = [programs["window_timer"], "--title", title, "--cwd", cwd,
               "--linger", str(linger_ms), "--timeout", "60", "--"] + argv
    result = subprocess.run(command, capture_output=True, text=True)
    values = parse_pairs(result.stdout)
    if result.returncode != 0 or "mapped_seconds" not in values:
        raise RuntimeError(f"{argv[0]}: {result.stderr.strip()}")
    return float(values["mapped_seconds"]), int(values["maxrss_kib"])


def alternate(runs, ours, reference):
    """Runs both sides `runs` times, swapping which goes first each round."""
    ours_values, reference_values = [], []
    for round_index in range(runs):
        order = [(ours, ours_values), (reference, reference_values)]
        if round_index % 2:
            order.reverse()
        for side, values in order:
            values.append(side())
    return ours_values, reference_values


# --- the benchmarks ----------------------------------------------------------


class Table:
    def __init__(self):
        self.rows = []

    def add(self, workload, ours, reference, unit, target, met):
        if unit == "s":
            ours_text, reference_text = f"{ours:.3f} s", f"{reference:.3f} s"
        else:
            ours_text, reference_text = f"{ours / 1024:.1f} MiB", f"{reference / 1024:.1f} MiB"
        ratio = ours / reference if reference else float("inf")
        met_text = "-" if met is None else "yes" if met else "NO"
        self.rows.append((workload, ours_text, reference_text, f"{ratio:.2f}", target, met_text))

    def print(self, out):
        header = ("workload", "ours", "reference", "ratio", "target", "met")
        widths = [max(len(row[i]) for row in [header] + self.rows) for i in range(len(header))]
        for row in [header] + self.rows:
            print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip(),
                  file=out)


def bench_copy(table, programs, name, source, scratch, runs, target_ratio):
    ours_destination = os.path.join(scratch, "ours")
    cp_destination = os.path.join(scratch, "cp")

    def ours():
        remove(ours_destination)
        settle()
        seconds, _ = run_install(programs, source, ours_destination)
        return seconds

    def reference():
        remove(cp_destination)
        settle()
        return run_cp(source, cp_destination)

    # One untimed run each leaves the source equally warm for both.
    ours()
    reference()
    check_same_tree(source, ours_destination)
    ours_values, reference_values = alternate(runs, ours, reference)
    remove(ours_destination)
    remove(cp_destination)
    settle()
    log(f"  {name}: ours {fmt(ours_values)}; cp -r {fmt(reference_values)}")
    ours_median = statistics.median(ours_values)
    reference_median = statistics.median(reference_values)
    if target_ratio is None:
        table.add(name, ours_median, reference_median, "s", "none", None)
    else:
        table.add(name, ours_median, reference_median, "s", f"<= {target_ratio:.2f}x",
                  ours_median <= target_ratio * reference_median)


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


def fmt(values):
    return ", ".join(f"{v:.3f}" for v in values)


def bench_startup(table, programs, medium, runs):
    title = caption_of(medium)
    picture = os.path.join(medium, "installer.jpg")

    def ours():
        return run_windowed(programs, title, medium, [programs["ostrel"]])[0]

    def reference():
        return run_windowed(programs, title, medium,
                            [programs["minimal_wizard"], title, picture])[0]

    ours()
    reference()
    ours_values, reference_values = alternate(runs, ours, reference)
    log(f"  start-up: ostrel {fmt(ours_values)}; minimal {fmt(reference_values)}")
    ours_median = statistics.median(ours_values)
    reference_median = statistics.median(reference_values)
    table.add("start to wizard on screen", ours_median, reference_median, "s", "<= 1.15x",
              ours_median <= 1.15 * reference_median)


def bench_memory(table, programs, medium, source, scratch, runs):
    title = caption_of(medium)
    picture = os.path.join(medium, "installer.jpg")
    destination = os.path.join(scratch, "ours")
    copy_times = []

    def ours():
        remove(destination)
        settle()
        seconds, maxrss = run_install(programs, source, destination, picture, title)
        copy_times.append(seconds)
        return maxrss

    def reference():
        # Ended a second after it is on screen, once it has painted.
        return run_windowed(programs, title, medium,
                            [programs["minimal_wizard"], title, picture], linger_ms=1000)[1]

    ours_values, reference_values = alternate(runs, ours, reference)
    remove(destination)
    settle()
    log(f"  memory (KiB): install {ours_values}; minimal {reference_values}; "
        f"install copy times {fmt(copy_times)}")
    ours_median = statistics.median(ours_values)
    reference_median = statistics.median(reference_values)
    table.add("peak memory, 100,000 empty files", ours_median, reference_median, "KiB",
              "<= ref + 30 MiB", ours_median <= reference_median + 30 * 1024)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="build folder with the bench programs")
    parser.add_argument("--medium", help="sample medium (default: a generated one)")
    parser.add_argument("--runs", type=int, default=5, help="timed runs of each side")
    parser.add_argument("--tmp", default=None, help="where to generate the workloads")
    parser.add_argument("--only", default="", help="comma-separated subset: "
                        "small,mid,large,medium,startup,memory")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    programs = {
        "ostrel": os.path.join(build, "ostrel"),
        "bench_install": os.path.join(build, "bench", "bench_install"),
        "minimal_wizard": os.path.join(build, "bench", "minimal_wizard"),
        "window_timer": os.path.join(build, "bench", "window_timer"),
    }
    for path in programs.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"not built: {path}")
    if not os.environ.get("DISPLAY"):
        sys.exit("no X display")
    selected = set(filter(None, args.only.split(","))) or {
        "small", "mid", "large", "medium", "startup", "memory"}

    work = tempfile.mkdtemp(prefix="ostrel-bench-", dir=args.tmp)
    table = Table()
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

        copies = [
            ("small", "20,000 x 4 KiB in 200 folders", (200, 100, 4096), 1.2),
            ("mid", "200 x 1 MiB", (1, 200, MIB), 1.05),
            ("large", "2 x 512 MiB", (1, 2, 512 * MIB), 1.05),
        ]
        for key, name, shape, target in copies:
            if key not in selected:
                continue
            log(f"generating {name}")
            source = os.path.join(work, key)
            make_tree(source, *shape)
            settle()
            log(f"measuring {name}")
            bench_copy(table, programs, name, source, scratch, args.runs, target)
            remove(source)
        if "medium" in selected:
            log(f"measuring {medium_name}")
            bench_copy(table, programs, medium_name, medium, scratch, args.runs, None)
        if "startup" in selected:
            log("measuring start to wizard on screen")
            bench_startup(table, programs, medium, 2 * args.runs)
        if "memory" in selected:
            log("generating 100,000 empty files")
            source = os.path.join(work, "empty")
            make_tree(source, 100, 1000, 0)
            settle()
            log("measuring peak memory")
            bench_memory(table, programs, medium, source, scratch, 3)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print()
    print(f"nproc {len(os.sched_getaffinity(0))}, {args.runs} timed runs per side (start-up "
          f"{2 * args.runs}, memory 3), medians")
    table.print(sys.stdout)


if __name__ == "__main__":
    main()
