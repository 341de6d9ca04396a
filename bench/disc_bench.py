"""Installing from a disc: Finish to end box through a modelled drive.

Each medium is made into an ISO 9660 image with Rock Ridge and Joliet as
publishers make them (`xorriso -as mkisofs -R -J`, or `genisoimage -R -J`,
which lays files out in the order of the publisher's own file system).
The image is mounted by drive_model.py, a FUSE reader of ISO 9660 and
Rock Ridge of our own (iso9660.py): this machine's kernel has no iso9660
driver to mount it with. Every read the kernel sends it, directories and
file data, reaches the drive model at its physical offset. Every run starts
cold: the image is mounted afresh, which leaves nothing of it in the page
cache.

Rows, per medium and drive: `ostrel` from Finish to the end box (and an
earlier build with --before); `ostrel` from an image of the same medium
with its list of files (SHA256SUMS), which it checks as it copies; `cp -r`; one reader in disc order (files
sorted by where they start on the disc, after one sweep over the folders,
each read whole: the measured limit); the
model's computed limit (the files' sectors at the streaming rate). The
drive's log gives the seeks of each run. Needs root (loop devices, FUSE).
"""

import hashlib
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1024 * 1024
SECTOR = 2048

sys.path.insert(0, HERE)
from drive_model import PROFILES, Drive  # noqa: E402
from iso9660 import files_in_disc_order, read_tree  # noqa: E402


def log(message):
    print(message, file=sys.stderr, flush=True)


# --- media -------------------------------------------------------------------


def write_random(path, size, rng):
    with open(path, "wb") as f:
        f.write(rng.randbytes(size))


def make_app_tree(root):
    """An application-like tree: 1,500 files in 150 folders up to four
    deep, mostly small files, some of a few hundred KiB, a few of megabytes
    (about 45 MB)."""
    rng = random.Random(26)
    folders = [root]
    os.makedirs(root)
    names = ["lib", "share", "fonts", "data", "locale", "icons", "modules", "doc", "encodings",
             "plugins", "themes", "x11", "python", "site", "tests", "util"]
    while len(folders) < 150:
        parent = rng.choice(folders)
        if parent.count(os.sep) - root.count(os.sep) >= 4:
            continue
        folder = os.path.join(parent, f"{rng.choice(names)}{len(folders)}")
        os.makedirs(folder)
        folders.append(folder)
    for n in range(1500):
        kind = rng.random()
        if kind < 0.85:
            size = int(256 * (128 ** rng.random()))  # 256 B - 32 KiB
        elif kind < 0.99:
            size = int(32 * 1024 * (8 ** rng.random()))  # 32 - 256 KiB
        else:
            size = int(512 * 1024 * (4 ** rng.random()))  # 512 KiB - 2 MiB
        folder = rng.choice(folders)
        write_random(os.path.join(folder, f"file{n:04d}.{rng.choice(['so', 'py', 'ttf', 'dat'])}"),
                     size, rng)


def make_flat(root, count, size, folders=1):
    rng = random.Random(count)
    for d in range(folders):
        folder = os.path.join(root, f"folder{d:02d}") if folders > 1 else root
        os.makedirs(folder, exist_ok=True)
        for n in range(count // folders):
            write_random(os.path.join(folder, f"file{n:04d}.dat"), size, rng)


MEDIA = {
    "app": ("application tree, 1,500 files in 150 folders", make_app_tree),
    "mib": ("100 x 1 MiB in one folder", lambda root: make_flat(root, 100, MIB)),
    "small": ("2,000 x 4 KiB in 40 folders", lambda root: make_flat(root, 2000, 4096, 40)),
}

# (medium, image maker, drive)
DEFAULT_CASES = [
    ("app", "xorriso", "dvd"), ("app", "xorriso", "cd"), ("app", "genisoimage", "dvd"),
    ("app", "xorriso", "usb"), ("mib", "xorriso", "cd"), ("mib", "xorriso", "dvd"),
    ("small", "xorriso", "dvd"), ("small", "genisoimage", "cd"),
]


def make_image(tree, image, maker):
    if maker == "xorriso":
        command = ["xorriso", "-as", "mkisofs", "-R", "-J", "-quiet", "-o", image, tree]
    else:
        command = ["genisoimage", "-R", "-J", "-quiet", "-o", image, tree]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# --- the drive ---------------------------------------------------------------


class Disc:
    """An image in the modelled drive, mounted afresh (cold) for every run."""

    def __init__(self, image, profile, scale, work):
        self.image = image
        self.profile = profile
        self.scale = scale
        self.mount_dir = os.path.join(work, "disc")
        os.makedirs(self.mount_dir, exist_ok=True)
        self.model = None
        with open(image, "rb") as f:
            self.tree = read_tree(lambda offset, size: os.pread(f.fileno(), size, offset))

    def insert(self):
        """Mounts the image with nothing of it cached; returns the mount point."""
        with open(self.mount_dir + ".log", "a") as errors:
            self.model = subprocess.Popen(
                [sys.executable, os.path.join(HERE, "drive_model.py"), self.image,
                 self.mount_dir, "--profile", self.profile, "--scale", str(self.scale)],
                stdout=errors, stderr=errors)
        deadline = time.monotonic() + 30
        while not os.path.ismount(self.mount_dir):
            if time.monotonic() > deadline or self.model.poll() is not None:
                raise RuntimeError("the drive model did not start")
            time.sleep(0.05)
        self.take_log()
        return self.mount_dir

    def eject(self):
        """Unmounts; never raises, so that a run's own failure is the one shown."""
        if self.model:
            result = subprocess.run(["fusermount", "-u", "-z", self.mount_dir],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                log(f"  unmounting the disc: {result.stderr.strip()}")
            try:
                self.model.wait(timeout=30)
            except subprocess.TimeoutExpired:
                log("  the drive model did not end; killed")
                self.model.kill()
                self.model.wait()
            self.model = None

    def take_log(self):
        return json.loads(os.getxattr(self.mount_dir, "user.drive.log"))

    def close(self):
        self.eject()


def disc_order(disc, root):
    """The files below `root`, sorted by where they start on the disc."""
    return [os.path.join(root, path) for _, path in files_in_disc_order(disc.tree)]


def read_in_order(root, destination, order):
    for path in order:
        target = os.path.join(destination, os.path.relpath(path, root))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(path, "rb") as source, open(target, "wb") as copy:
            shutil.copyfileobj(source, copy, MIB)


def computed_limit(tree, profile):
    p = PROFILES[profile]
    sectors = 0
    for folder, _, names in os.walk(tree):
        for name in names:
            size = os.path.getsize(os.path.join(folder, name))
            sectors += -(-size // SECTOR)
    return p["seek_min"] + sectors * SECTOR / p["rate"]


def validate(disc, profile, scale):
    """The model against what it must give: a whole image streamed at
    size/rate, and the files read in reverse disc order one seek each."""
    size = os.path.getsize(disc.image)
    drive = Drive(profile, scale)
    start = time.monotonic()
    for offset in range(0, size, 128 * 1024):
        drive.read(offset, min(128 * 1024, size - offset))
    whole = (time.monotonic() - start) / scale
    whole_seeks = drive.counters["seeks"]
    root = disc.insert()
    try:
        order = disc_order(disc, root)
        disc.take_log()
        for path in reversed(order):
            with open(path, "rb") as f:
                while f.read(MIB):
                    pass
        reverse_log = disc.take_log()
    finally:
        disc.eject()
    rate = PROFILES[profile]["rate"]
    return (f"{profile}: whole image {size / 1e6:.1f} MB in {whole:.2f} s "
            f"(size/rate {size / rate:.2f} s, {whole_seeks} seeks); "
            f"{len(order)} files in reverse disc order: {reverse_log['seeks']} seeks")


# --- the rows ----------------------------------------------------------------


class LogHooks:
    """Takes the drive's log at the click on Finish and at the end box."""

    def __init__(self, disc):
        self.disc = disc
        self.seeks = None

    def before_finish(self, pid):
        self.disc.take_log()

    def after_box(self, pid, release, signs):
        self.seeks = self.disc.take_log()["seeks"]


def write_sums(tree):
    """SHA256SUMS for every file of `tree` but hidden ones, as sha256sum writes it."""
    lines = []
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, tree)
            if name.startswith(".") or relative == "SHA256SUMS":
                continue
            with open(path, "rb") as f:
                lines.append(f"{hashlib.sha256(f.read()).hexdigest()}  {relative}\n")
    with open(os.path.join(tree, "SHA256SUMS"), "w", encoding="utf-8") as f:
        f.writelines(sorted(lines, key=lambda line: line[66:]))


def check_copy(medium, installed):
    for folder, _, names in os.walk(medium):
        for name in names:
            original = os.path.join(folder, name)
            copy = os.path.join(installed, os.path.relpath(original, medium))
            if not os.path.isfile(copy) or os.path.getsize(copy) != os.path.getsize(original):
                raise RuntimeError(f"{original} was not installed whole")


def bench_case(programs, person, title, app_name, tree, image, profile, scale, scratch, runs,
               listed_image=None):
    """Medians (seconds, seeks) of every side of one medium in one drive."""
    disc = Disc(image, profile, scale, scratch)
    listed = Disc(listed_image, profile, scale, os.path.join(scratch, "listed")) \
        if listed_image else None
    destination = os.path.join(scratch, "installed")

    def fresh():
        if os.path.lexists(destination):
            shutil.rmtree(destination)
        os.makedirs(destination)
        os.sync()
        return destination

    def ostrel(program, bus_on=False, d=disc):
        def run():
            root = d.insert()
            try:
                hooks = LogHooks(d)
                seconds = person.install(program, root, title, fresh(), bus_on, hooks=hooks)
                check_copy(root, os.path.join(destination, app_name))
                return seconds / scale, hooks.seeks
            finally:
                d.eject()
        return run

    def copy_with(command):
        def run():
            root = disc.insert()
            try:
                target = os.path.join(fresh(), app_name)
                disc.take_log()
                start = time.monotonic()
                command(root, target)
                seconds = (time.monotonic() - start) / scale
                seeks = disc.take_log()["seeks"]
                check_copy(root, target)
                return seconds, seeks
            finally:
                disc.eject()
        return run

    def reader(root, target):
        # The listing first, as the installer makes it: one sweep over the
        # folders, and no trips back to them between the files.
        for _ in os.walk(root):
            pass
        read_in_order(root, target, disc_order(disc, root))

    sides = {"ostrel": ostrel(programs["ostrel"]),
             "cp -r": copy_with(lambda root, target: subprocess.run(
                 ["cp", "-r", root, target], check=True)),
             "one reader": copy_with(reader)}
    if "before" in programs:
        sides["before"] = ostrel(programs["before"])
    if listed:
        sides["listed"] = ostrel(programs["ostrel"], d=listed)
    try:
        # The way to Finish is learnt over the accessibility bus, once.
        for program in {programs["ostrel"], programs.get("before", programs["ostrel"])}:
            ostrel(program, bus_on=True)()
        values = {name: [] for name in sides}
        for round_index in range(runs):
            order = list(sides)
            random.Random(round_index).shuffle(order)
            for name in order:
                values[name].append(sides[name]())
                log(f"    {name}: {values[name][-1][0]:.2f} s, {values[name][-1][1]} seeks")
    finally:
        disc.close()
        if listed:
            listed.close()
    medians = {name: (statistics.median(v[0] for v in runs_),
                      statistics.median(v[1] for v in runs_)) for name, runs_ in values.items()}
    medians["computed"] = (computed_limit(tree, profile), 1)
    return medians


def run(programs, person, sample, work, runs, scale, only_cases=None, validate_model=True):
    """Runs the disc rows; returns the lines of their table."""
    if os.geteuid() != 0:
        return ["disc rows skipped: they need root (loop devices, FUSE mounts)"]
    title, app_name = sample["title"], sample["app_name"]
    lines = []
    cases = only_cases or DEFAULT_CASES
    trees, images = {}, {}
    header = ("medium", "image", "drive", "ostrel", "before", "listed", "cp -r", "one reader",
              "computed", "ostrel/reader", "listed/ostrel (<= 1.05x)",
              "seeks: ostrel/before/listed/cp/reader")
    rows = [header]
    validated = set()
    for medium, maker, profile in cases:
        if medium not in trees:
            tree = os.path.join(work, "media", medium)
            log(f"generating {MEDIA[medium][0]}")
            MEDIA[medium][1](tree)
            for name in ("config.xml", "installer.jpg"):
                shutil.copy(os.path.join(sample["medium"], name), os.path.join(tree, name))
            trees[medium] = tree
        if (medium, maker) not in images:
            image = os.path.join(work, f"{medium}-{maker}.iso")
            make_image(trees[medium], image, maker)
            images[(medium, maker)] = image
            # The same medium with its list of files, made the same way.
            listed_tree = trees[medium] + "-listed"
            if not os.path.isdir(listed_tree):
                shutil.copytree(trees[medium], listed_tree)
                write_sums(listed_tree)
            listed_image = os.path.join(work, f"{medium}-{maker}-listed.iso")
            make_image(listed_tree, listed_image, maker)
            images[(medium, maker, "listed")] = listed_image
        if validate_model and profile not in validated:
            os.makedirs(os.path.join(work, "scratch"), exist_ok=True)
            disc = Disc(images[(medium, maker)], profile, scale, os.path.join(work, "scratch"))
            try:
                lines.append("model check, " + validate(disc, profile, scale))
            finally:
                disc.close()
            log(lines[-1])
            validated.add(profile)
        log(f"measuring {MEDIA[medium][0]}, {maker}, {profile}")
        os.makedirs(os.path.join(work, "scratch"), exist_ok=True)
        scratch = os.path.join(work, "scratch")
        os.makedirs(scratch, exist_ok=True)
        try:
            m = bench_case(programs, person, title, app_name, trees[medium],
                           images[(medium, maker)], profile, scale, scratch, runs,
                           images[(medium, maker, "listed")])
        except Exception as error:  # the other rows still run
            log(f"  FAILED: {error}")
            rows.append((MEDIA[medium][0], maker, profile, "failed") + ("-",) * 8)
            continue

        def s(name):
            return f"{m[name][0]:.2f} s" if name in m else "-"

        def k(name):
            return f"{m[name][1]:.0f}" if name in m else "-"

        ratio = m["listed"][0] / m["ostrel"][0]
        rows.append((MEDIA[medium][0], maker, profile, s("ostrel"), s("before"), s("listed"),
                     s("cp -r"), s("one reader"), s("computed"),
                     f"{m['ostrel'][0] / m['one reader'][0]:.2f}x",
                     f"{ratio:.2f}x " + ("met" if ratio <= 1.05 else "NOT MET"),
                     f"{k('ostrel')}/{k('before')}/{k('listed')}/{k('cp -r')}/"
                     f"{k('one reader')}"))
        log("  row: " + " | ".join(rows[-1]))
    widths = [max(len(r[i]) for r in rows) for i in range(len(header))]
    for r in rows:
        lines.append("  ".join(c.ljust(widths[i]) for i, c in enumerate(r)).rstrip())
    return lines
