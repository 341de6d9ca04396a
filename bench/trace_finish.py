#!/usr/bin/env python3
"""Where the time between Finish and the end box goes, step by step.

Drives the real program (a build with symbols) as bench/person.py does and,
for the time between the click and the end box only, traces the steps of
the path with uprobes on the program's and the toolkit's functions (kernel
tracing, a few microseconds a step, no change to the program), on the same
clock as the X server's map events. A second kind of run counts the system
calls of the same path with `strace -c -f`, attached right before the click.

Needs root (tracefs), an X display and the programs of scripts/bench:

  trace_finish.py --build build-bench --medium examples/medium [--runs 3]
                  [--only small,large] [--bus on,off] [--strace]
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from person import Person, SessionBus  # noqa: E402
from run_bench import MIB, as_medium, caption_of, empty_folder, make_tree, settle  # noqa: E402

TRACEFS = "/sys/kernel/tracing"
GROUP = "ostrel_finish"

# (event, library or None for the program, demangled name prefix, entry/return)
PROBES = [
    ("page_changing", None, "OstrelLocation::OnPageChanging(", "pr"),
    ("install", None, "OstrelCopier::Install(", "pr"),
    ("install_begin", None, "ProgressDialogObserver::OnInstallBegin(", "pr"),
    ("make_folder", None, "MakeFolder(wxString const&)", "pr"),
    ("list_files", None, "ListFiles(wxString const&, FileList&, std::vector", "pr"),
    ("copy_begin", None, "ProgressDialogObserver::OnCopyBegin(", "pr"),
    ("pool", None, "CopyPool::CopyPool(", "p"),
    ("make_folders", None, "CopyPool::MakeFolders(", "pr"),
    ("worker", None, "CopyPool::Run(", "r"),
    ("copy_progress", None, "ProgressDialogObserver::OnCopyProgress(", "pr"),
    ("dialog_update", "core", "wxGenericProgressDialog::Update(int, wxString const&, bool*)",
     "pr"),
    ("copy_end", None, "ProgressDialogObserver::OnCopyEnd(", "pr"),
    ("shortcuts", None, "PlaceShortcuts(", "pr"),
    ("install_end", None, "ProgressDialogObserver::OnInstallEnd(", "pr"),
    ("message_box", "core", "wxMessageBox(", "p"),
]

# Inside the toolkit: where the dialog's and the cursor's time goes.
DETAILS = [
    ("busy_cursor", "core", "wxBeginBusyCursor(", "pr"),
    ("disabler", "core", "wxWindowDisabler::wxWindowDisabler(wxWindow*", "pr"),
    ("enabler", "core", "wxWindowDisabler::~wxWindowDisabler(", "pr"),
    ("show", "core", "wxTopLevelWindowGTK::Show(bool)", "pr"),
    ("yield", "core", "wxGUIEventLoop::DoYieldFor(", "pr"),
    ("window_update", "core", "wxWindow::Update()", "pr"),
]


def write(path, text, append=False):
    # Plain calls: tracefs files refuse the seek that Python's append mode makes.
    flags = os.O_WRONLY | (os.O_APPEND if append else os.O_TRUNC)
    fd = os.open(os.path.join(TRACEFS, path), flags)
    try:
        os.write(fd, text.encode())
    finally:
        os.close(fd)


def library_of(program, key):
    result = subprocess.run(["ldd", program], capture_output=True, text=True, check=True)
    for line in result.stdout.splitlines():
        parts = line.split()
        if parts and f"_{key}-" in parts[0] and len(parts) >= 3:
            return os.path.realpath(parts[2])
    raise RuntimeError(f"{program} loads no wx {key} library")


def shared_toolkit(program):
    """False for a program with the toolkit linked in (the release binary)."""
    result = subprocess.run(["ldd", program], capture_output=True, text=True, check=True)
    return "libwx_" in result.stdout


def file_offset(binary, address):
    """The file offset of virtual address `address` in `binary`."""
    result = subprocess.run(["readelf", "-lW", binary], capture_output=True, text=True,
                            check=True)
    for line in result.stdout.splitlines():
        parts = line.split()
        if parts and parts[0] == "LOAD":
            offset, vaddr, size = int(parts[1], 16), int(parts[2], 16), int(parts[5], 16)
            if vaddr <= address < vaddr + size:
                return address - vaddr + offset
    raise RuntimeError(f"address {address:#x} not in a segment of {binary}")


def symbol_address(binary, prefix, dynamic):
    args = ["nm", "-C", "--defined-only"] + (["-D"] if dynamic else []) + [binary]
    result = subprocess.run(args, capture_output=True, text=True, check=True)
    found = []
    for line in result.stdout.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "TtWw" and parts[2].startswith(prefix) \
                and not parts[2].endswith(".cold") and "[clone" not in parts[2] \
                and "{lambda" not in parts[2]:
            found.append(int(parts[0], 16))
    if not found:
        raise RuntimeError(f"no symbol {prefix!r} in {binary}")
    return sorted(set(found))


class Tracer:
    """uprobes on the path's steps, in a tracing instance of our own."""

    def __init__(self, program):
        self.instance = f"instances/{GROUP}"
        self.events = []
        definitions = []
        for event, library, prefix, kinds in PROBES + DETAILS:
            binary = os.path.realpath(program)
            if library and shared_toolkit(program):
                binary = library_of(program, library)
            dynamic = binary != os.path.realpath(program)
            for n, address in enumerate(symbol_address(binary, prefix, dynamic)):
                offset = file_offset(binary, address)
                suffix = f"_{n}" if n else ""
                for kind in kinds:
                    name = f"{event}{suffix}_{'in' if kind == 'p' else 'out'}"
                    definitions.append(f"{kind}:{GROUP}/{name} {binary}:{offset:#x}")
                    self.events.append(name)
        self.remove_probes()
        for definition in definitions:
            write("uprobe_events", definition + "\n", append=True)
        os.makedirs(os.path.join(TRACEFS, self.instance), exist_ok=True)
        write(f"{self.instance}/trace_clock", "mono")
        write(f"{self.instance}/buffer_size_kb", "8192")

    def remove_probes(self):
        if os.path.isdir(os.path.join(TRACEFS, self.instance)):
            write(f"{self.instance}/events/{GROUP}/enable", "0")
        with open(os.path.join(TRACEFS, "uprobe_events")) as f:
            ours = [line.split()[0].split(":", 1)[1] for line in f if f":{GROUP}/" in line]
        for event in ours:
            write("uprobe_events", f"-:{event}\n", append=True)

    def close(self):
        self.remove_probes()
        if os.path.isdir(os.path.join(TRACEFS, self.instance)):
            os.rmdir(os.path.join(TRACEFS, self.instance))

    def start(self, pid):
        write(f"{self.instance}/trace", "")
        # The main thread's system calls: most of them are its talk with the
        # X server and the buses, a count that the machine's load leaves alone.
        write(f"{self.instance}/events/raw_syscalls/sys_enter/filter", f"common_pid == {pid}")
        write(f"{self.instance}/events/raw_syscalls/sys_enter/enable", "1")
        write(f"{self.instance}/events/{GROUP}/enable", "1")

    def stop(self):
        write(f"{self.instance}/events/{GROUP}/enable", "0")
        write(f"{self.instance}/events/raw_syscalls/sys_enter/enable", "0")
        with open(os.path.join(TRACEFS, self.instance, "trace")) as f:
            return self.parse(f.read())

    @staticmethod
    def parse(text):
        """[(seconds, thread id, event)] from the trace's text; a system call
        is the event "sys_NUMBER"."""
        records = []
        pattern = re.compile(r"-(\d+)\s+\[\d+\].*?\s(\d+\.\d+):\s+(\w+):(?:\s+NR (\d+))?")
        for line in text.splitlines():
            if line.startswith("#"):
                continue
            match = pattern.search(line)
            if match:
                event = match.group(3)
                if event == "sys_enter":
                    event = f"sys_{match.group(4)}"
                records.append((float(match.group(2)), int(match.group(1)), event))
        return records


def first(records, event, after=0.0):
    for seconds, _, name in records:
        if name == event and seconds >= after:
            return seconds
    return None


def last(records, event):
    found = [seconds for seconds, _, name in records if name == event]
    return found[-1] if found else None


POLL = {7, 271}  # poll, ppoll: the main thread waits for the X server or a bus


def syscalls_between(records, pid, start, end):
    """(system calls, waits) of the main thread between two times."""
    calls = [int(n[4:]) for s, t, n in records
             if t == pid and n.startswith("sys_") and start <= s < end]
    return len(calls), sum(1 for c in calls if c in POLL)


def steps_of(records, released, signs, box, pid):
    """The path's steps as (name, start, end) in seconds after the click."""
    def at(event, which=first):
        value = which(records, event)
        return None if value is None else value - released

    # The first MakeFolder in Install is the install folder; the menu
    # folders are made through another function.
    install_in = at("install_in")
    steps = [
        ("click to the page's handler", 0.0, at("page_changing_in")),
        ("busy cursor", at("install_begin_in"), at("install_begin_out")),
        ("install folder", at("make_folder_in"), at("make_folder_out")),
        ("listing", at("list_files_in"), at("list_files_out")),
        ("progress dialog made", at("copy_begin_in"), at("copy_begin_out")),
        ("  first repaint", at("copy_progress_in"), at("copy_progress_out")),
        ("  its window mapped", None, signs.get(Person.PROGRESS_TITLE)),
        ("folders made (and probed)", at("make_folders_in"), at("make_folders_out")),
        ("copy: pool start to last worker done", at("pool_in"), at("worker_out", last)),
        ("progress dialog closed", at("copy_end_in"), at("copy_end_out")),
        ("menu entries", at("shortcuts_in"), at("shortcuts_out")),
        ("busy cursor off", at("install_end_in"), at("install_end_out")),
        ("page handler left", None, at("page_changing_out")),
        ("wizard closed, box asked for", at("page_changing_out"), at("message_box_in")),
        ("box mapped", at("message_box_in"), box),
    ]
    del install_in
    counted = []
    for name, start, end in steps:
        if start is not None and end is not None:
            calls = syscalls_between(records, pid, released + start, released + end)
        else:
            calls = None
        counted.append((name, start, end, calls))
    steps = counted
    updates = [(s - released) for s, _, n in records if n == "dialog_update_in"]
    details = {}
    for event, _, _, _ in DETAILS:
        details[event] = inside(records, pid, f"{event}_in", f"{event}_out")
    update_time = paired_time(records, "dialog_update_in", "dialog_update_out")
    progress_time = paired_time(records, "copy_progress_in", "copy_progress_out")
    return steps, len(updates), update_time, progress_time, details


def inside(records, pid, entry, exit_):
    """(calls, seconds, system calls, waits) of the main thread inside the
    outermost calls of a function."""
    calls, seconds, syscalls, waits = 0, 0.0, 0, 0
    depth, since = 0, 0.0
    for at, thread, name in records:
        if thread != pid:
            continue
        if name == entry:
            if depth == 0:
                since = at
                calls += 1
            depth += 1
        elif name == exit_ and depth > 0:
            depth -= 1
            if depth == 0:
                seconds += at - since
        elif depth > 0 and name.startswith("sys_"):
            syscalls += 1
            waits += int(name[4:]) in POLL
    return calls, seconds, syscalls, waits


def paired_time(records, entry, exit_):
    total, started = 0.0, {}
    for seconds, thread, name in records:
        if name == entry:
            started[thread] = seconds
        elif name == exit_ and thread in started:
            total += seconds - started.pop(thread)
    return total


class TraceHooks:
    def __init__(self, tracer):
        self.tracer = tracer
        self.result = None

    def before_finish(self, pid):
        self.tracer.start(pid)

    def after_box(self, pid, released, signs):
        box = time.monotonic() - released
        records = self.tracer.stop()
        self.result = steps_of(records, released, signs, box, pid)


class StraceHooks:
    """Counts the system calls from right before the click to the box."""

    def __init__(self, out):
        self.out = out
        self.process = None

    def before_finish(self, pid):
        self.process = subprocess.Popen(["strace", "-c", "-f", "-p", str(pid), "-o", self.out],
                                        stderr=subprocess.DEVNULL)
        time.sleep(1.0)  # attached to every thread

    def after_box(self, pid, released, signs):
        self.process.send_signal(signal.SIGINT)
        self.process.wait(timeout=60)


def strace_summary(path, top=14):
    with open(path) as f:
        lines = f.read().splitlines()
    rows = []
    for line in lines:
        parts = line.split()
        if len(parts) >= 5 and parts[0][0].isdigit() and parts[-1] != "total":
            calls = int(parts[3])
            rows.append((calls, parts[-1]))
    total = sum(c for c, _ in rows)
    rows.sort(reverse=True)
    return total, rows[:top]


def fmt_ms(value):
    return "-" if value is None else f"{value * 1000:.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--medium", required=True, help="the sample medium (its config and "
                        "picture make the generated media)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", default="small,large")
    parser.add_argument("--bus", default="on,off")
    parser.add_argument("--strace", action="store_true", help="count system calls too")
    parser.add_argument("--tmp", default=None)
    args = parser.parse_args()

    program = os.path.join(os.path.abspath(args.build), "ostrel")
    shapes = {
        "small": ("20,000 x 4 KiB in 200 folders", (200, 100, 4096)),
        "mid": ("200 x 1 MiB", (1, 200, MIB)),
        "large": ("2 x 512 MiB", (1, 2, 512 * MIB)),
        "sample": ("sample medium", None),
        "sparse": ("a 5 GB sparse file", "sparse"),
    }
    work = tempfile.mkdtemp(prefix="ostrel-trace-", dir=args.tmp)
    bus = SessionBus()
    tracer = Tracer(program)
    try:
        scratch = os.path.join(work, "out")
        os.makedirs(scratch)
        person = Person(bus, scratch)
        title = caption_of(args.medium)
        for key in filter(None, args.only.split(",")):
            name, shape = shapes[key]
            if shape is None:
                medium = args.medium
            elif shape == "sparse":
                medium = os.path.join(work, key)
                os.makedirs(medium)
                subprocess.run(["truncate", "-s", "5G", os.path.join(medium, "sparse.img")],
                               check=True)
                as_medium(medium, args.medium)
                settle()
            else:
                medium = os.path.join(work, key)
                make_tree(os.path.join(medium, "files"), *shape)
                as_medium(medium, args.medium)
                settle()
            destination = os.path.join(scratch, "dest")


            for mode in filter(None, args.bus.split(",")):
                bus_on = mode == "on"
                # Untimed: warms the source and finds the buttons.
                person.install(program, medium, title, empty_folder(destination), True)
                runs = []
                for _ in range(args.runs):
                    hooks = TraceHooks(tracer)
                    total = person.install(program, medium, title, empty_folder(destination),
                                           bus_on, hooks=hooks)
                    runs.append((total, hooks.result))
                print_trace(f"{name}, bus {mode}", runs)
                if args.strace:
                    out = os.path.join(work, "strace.txt")
                    person.install(program, medium, title, empty_folder(destination), bus_on,
                                   hooks=StraceHooks(out))
                    total, rows = strace_summary(out)
                    print(f"\nsystem calls, {name}, bus {mode}: {total} in all; "
                          + ", ".join(f"{call} {count}" for count, call in rows))
            if shape is not None:
                shutil.rmtree(medium)
    finally:
        tracer.close()
        bus.stop()
        shutil.rmtree(work, ignore_errors=True)


def print_trace(label, runs):
    print(f"\n{label}: medians of {len(runs)} runs, milliseconds after the click "
          "(start, end, length), the main thread's system calls and waits (poll) in the step")
    names = [step[0] for step in runs[0][1][0]]
    for i, step in enumerate(names):
        starts = [r[1][0][i][1] for r in runs if r[1][0][i][1] is not None]
        ends = [r[1][0][i][2] for r in runs if r[1][0][i][2] is not None]
        lengths = [r[1][0][i][2] - r[1][0][i][1] for r in runs
                   if r[1][0][i][1] is not None and r[1][0][i][2] is not None]
        start = statistics.median(starts) if starts else None
        end = statistics.median(ends) if ends else None
        length = statistics.median(lengths) if lengths else None
        calls = [r[1][0][i][3] for r in runs if r[1][0][i][3] is not None]
        counts = "" if not calls else (f"{statistics.median(c[0] for c in calls):>7.0f} "
                                       f"{statistics.median(c[1] for c in calls):>6.0f}")
        print(f"  {step:<40} {fmt_ms(start):>9} {fmt_ms(end):>9} {fmt_ms(length):>9} {counts}")
    totals = [r[0] for r in runs]
    updates = [r[1][1] for r in runs]
    update_time = [r[1][2] for r in runs]
    progress_time = [r[1][3] for r in runs]
    print(f"  {'Finish to end box':<40} {'':>9} {fmt_ms(statistics.median(totals)):>9} "
          f"(min {fmt_ms(min(totals))}, max {fmt_ms(max(totals))})")
    print(f"  dialog updates: {statistics.median(updates):.0f}, inside them "
          f"{fmt_ms(statistics.median(update_time))} ms; inside the progress calls "
          f"{fmt_ms(statistics.median(progress_time))} ms")
    for event, _, _, _ in DETAILS:
        values = [r[1][4][event] for r in runs]
        print(f"  inside {event}: {statistics.median(v[0] for v in values):.0f} calls, "
              f"{fmt_ms(statistics.median(v[1] for v in values))} ms, "
              f"{statistics.median(v[2] for v in values):.0f} system calls, "
              f"{statistics.median(v[3] for v in values):.0f} waits")
    load = open("/proc/loadavg").read().split()[0]
    print(f"  load average now {load}")


if __name__ == "__main__":
    main()
