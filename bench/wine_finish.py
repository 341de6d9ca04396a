#!/usr/bin/env python3
"""Finish to end box of the Windows build under Wine, against Wine's own
`xcopy /e` of the same medium, alone and followed by a flush of the file
system (`sync -f`: the installer's data is on the disk before its end box),
and the Wine server requests per installed file.

Runs ostrel.exe in a generated medium with a prefix of its own, goes to the
last page with the tests' inspector (Wine's windows take no synthetic keys
here), presses Finish (a posted BM_CLICK: the time starts when the
inspector has posted it and ended) and waits for the end box to be mapped
on the X server. A window manager (openbox) runs, since without one Wine
waits 2 s for each window it hides. Needs an X display and the Windows
build with its tests (scripts/build-windows):

  wine_finish.py --build build-windows --medium examples/medium [--before OLD.exe]
                 [--only small,large] [--runs 3] [--requests]
"""

import argparse
import importlib.util
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from person import MapWatch  # noqa: E402
from run_bench import (MIB, app_name_of, as_medium, caption_of, empty_folder,  # noqa: E402
                       make_tree)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def wine_helpers(build):
    """The Windows end-to-end tests' helpers (inspector, windows, buttons)."""
    os.environ["OSTREL_INSPECTOR"] = os.path.join(build, "tests", "windows",
                                                  "ostrel_inspector.exe")
    path = os.path.join(ROOT, "tests", "windows", "e2e", "conftest.py")
    spec = importlib.util.spec_from_file_location("wine_e2e", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def set_up_wine(build):
    base = os.path.join(os.path.abspath(build), "wine-bench")
    os.environ.update(WINEPREFIX=os.path.join(base, "prefix"), HOME=os.path.join(base, "home"),
                      WINEDEBUG="-all", WINEARCH="win64", LANG="C.UTF-8",
                      WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
    os.makedirs(os.environ["HOME"], exist_ok=True)
    os.makedirs(os.environ["WINEPREFIX"], exist_ok=True)
    start_server()


def start_server():
    """A persistent server, and a first program run with nothing attached."""
    subprocess.run(["wineserver", "-p"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["wine", "cmd", "/c", "exit"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)


def stop_server():
    subprocess.run(["wineserver", "-k"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def files_below(folder):
    return sum(len(files) for _, _, files in os.walk(folder))


class WineInstall:
    def __init__(self, helpers, scratch):
        self.h = helpers
        self.scratch = scratch

    def install(self, exe, medium, destination, server_log=None):
        """Finish to end box, in seconds, of `exe` installing `medium` into
        `destination`; with `server_log`, Wine's server requests are logged
        there."""
        if not server_log:
            return self._install(exe, medium, destination)
        # The server traces requests only when it was started so: a server
        # of its own for this run, the persistent one back afterwards.
        stop_server()
        with open(server_log, "wb") as log:
            server = subprocess.Popen(["wineserver", "-f", "-d1"], stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=log)
        try:
            return self._install(exe, medium, destination)
        finally:
            stop_server()
            server.wait(timeout=60)
            start_server()

    def _install(self, exe, medium, destination):
        h = self.h
        title = caption_of(medium)
        process = subprocess.Popen(["wine", exe], cwd=medium, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        run = h.Ostrel.__new__(h.Ostrel)
        run.medium, run.proc, run.seen = medium, process, []
        run._output = tempfile.TemporaryFile()
        try:
            wizard = run.window(title)
            run.press(wizard, "Next >")
            run.press(wizard, "Agree")
            run.press(wizard, "Next >")
            wizard = run.window(title, where=lambda w: any(
                c.label == "Browse..." for c in w.buttons()))
            run.type_into(wizard, "Edit", h.windows_path(destination))
            finish = next(b for b in run.refresh(wizard).buttons()
                          if b.label == "Finish" and b.enabled)
            shown = set(subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                        "^" + re.escape(title) + "$"],
                                       capture_output=True, text=True).stdout.split())
            watch = MapWatch()
            try:
                h.inspector("click", finish.hwnd)
                posted = time.monotonic()
                seconds, _, _ = watch.wait(title, shown, process, posted)
            finally:
                watch.close()
            box = run.window(title, exclude={wizard.hwnd})
            run.press(box, "OK")
            if process.wait(timeout=120) != 0:
                raise RuntimeError(f"{exe} ended with {process.returncode}")
            return seconds
        finally:
            run.stop()


def run_xcopy(helpers, medium, destination):
    start = time.monotonic()
    subprocess.run(["wine", "xcopy", "/e", "/i", "/q", helpers.windows_path(medium),
                    helpers.windows_path(destination)], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def run_xcopy_flushed(helpers, medium, destination):
    """xcopy, then the file system flushed: what the installer owes before
    its end box."""
    start = time.monotonic()
    run_xcopy(helpers, medium, destination)
    subprocess.run(["sync", "-f", destination], check=True)
    return time.monotonic() - start


def count_requests(log):
    # Each request is traced twice, as asked and as answered ("name() = ").
    pattern = re.compile(rb"^[0-9a-f]{4}: \w+\((?!\) = )")
    with open(log, "rb") as f:
        return sum(1 for line in f if pattern.match(line))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the Windows build folder")
    parser.add_argument("--medium", required=True)
    parser.add_argument("--before", help="an earlier ostrel.exe, run beside this one")
    parser.add_argument("--only", default="small,large")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--requests", action="store_true",
                        help="count Wine server requests per installed file")
    parser.add_argument("--tmp", default=None)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    exes = {"ours": os.path.join(build, "ostrel.exe")}
    if args.before:
        exes["before"] = os.path.abspath(args.before)
    helpers = wine_helpers(build)
    set_up_wine(build)
    wm = None
    if subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                      text=True).stdout.find("window id") < 0:
        wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    work = tempfile.mkdtemp(prefix="ostrel-wine-", dir=args.tmp)
    shapes = {"small": ("20,000 x 4 KiB in 200 folders", (200, 100, 4096)),
              "large": ("2 x 256 MiB", (1, 2, 256 * MIB)),
              "requests": ("2,000 x 4 KiB in 20 folders", (20, 100, 4096))}
    try:
        installer = WineInstall(helpers, work)
        keys = [k for k in args.only.split(",") if k]
        if args.requests:
            keys.append("requests")
        for key in keys:
            name, shape = shapes[key]
            medium = os.path.join(work, key)
            make_tree(os.path.join(medium, "files"), *shape)
            as_medium(medium, args.medium)
            app = app_name_of(medium)
            destination = os.path.join(work, "dest")


            def checked(seconds):
                if files_below(os.path.join(destination, app)) != files_below(medium):
                    raise RuntimeError("not every file was installed")
                return seconds

            if key == "requests":
                empty = os.path.join(work, "empty")
                os.makedirs(empty)
                as_medium(empty, args.medium)
                for side, exe in exes.items():
                    counts = []
                    for tree in (empty, medium):
                        log = os.path.join(work, "server.log")
                        installer.install(exe, tree, empty_folder(destination), server_log=log)
                        counts.append(count_requests(log))
                        os.remove(log)
                    files = files_below(medium) - files_below(empty)
                    print(f"Wine server requests, {side}: {counts[1]} for {name}, {counts[0]} "
                          f"for the configuration alone: "
                          f"{(counts[1] - counts[0]) / files:.1f} per file")
                continue

            sides = {side: (lambda e: lambda: checked(
                installer.install(e, medium, empty_folder(destination))))(exe)
                     for side, exe in exes.items()}
            sides["xcopy"] = lambda: run_xcopy(helpers, medium,
                                               os.path.join(empty_folder(destination), app))
            sides["xcopy+sync"] = lambda: run_xcopy_flushed(
                helpers, medium, os.path.join(empty_folder(destination), app))
            for side in sides.values():  # warm-up, not counted
                side()
            values = {side: [] for side in sides}
            load = open("/proc/loadavg").read().split()[0]
            for round_index in range(args.runs):
                order = list(sides)
                import random
                random.Random(round_index).shuffle(order)
                for side in order:
                    values[side].append(sides[side]())
            print(f"\n{name} (load {load} -> {open('/proc/loadavg').read().split()[0]}), "
                  f"medians of {args.runs}, min - max:")
            plain = statistics.median(values["xcopy"])
            reference = statistics.median(values["xcopy+sync"])
            for side, v in values.items():
                median = statistics.median(v)
                print(f"  {side:<10} {median:8.3f} s  ({min(v):.3f} - {max(v):.3f})  "
                      f"{median / plain:.2f}x xcopy  {median / reference:.2f}x xcopy+sync")
            shutil.rmtree(medium)
    finally:
        if wm:
            wm.terminate()
            wm.wait()
        subprocess.run(["wineserver", "-k"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
