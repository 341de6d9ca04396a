#!/usr/bin/env python3
"""An ISO 9660 disc in a one-head drive, as a FUSE file system.

Mounted at MOUNTPOINT it shows the files of the image (ISO 9660 with Rock
Ridge names and modes, read by iso9660.py), and every read of the disc,
file data and directories alike, waits as long as the modelled drive would
take to deliver it at its physical offset. The root's extended attribute
"user.drive.log" reads as one line of JSON with the drive's counters since
it was last read (reading it resets them).

The model: one head, one request at a time. A read where the head is
streams at the profile's rate; elsewhere the head seeks first, at a cost
that grows with the distance. While idle the drive reads on ahead of the
last request into its buffer, at the same rate, up to the buffer's size;
a read the buffer already holds costs nothing more. A short jump forward
is read through when that is cheaper than a seek, as drives do.

The kernel's page cache and read-ahead sit above it as for any file
system (FUSE's own, up to 128 KiB a read), so what reaches the model is
close to what a kernel file system sends a drive. A directory is read from
the disc the first time it is looked in, then kept, as the kernel keeps it.
The file system type shows as "fuse.iso9660", as a disc would show its own,
and its source is the image, as a disc's is its device.
"""

import argparse
import errno
import json
import math
import os
import stat
import threading
import time

import fusepy

from iso9660 import read_tree

MB = 1000 * 1000

# rate: bytes per second while streaming; seek: seconds for the shortest
# and for a full-stroke seek over `span` bytes; buffer: the drive's cache.
PROFILES = {
    "dvd": {"rate": 11 * MB, "seek_min": 0.060, "seek_max": 0.160, "span": 4700 * MB,
            "buffer": 2 * 1024 * 1024},
    "cd": {"rate": 7 * MB, "seek_min": 0.080, "seek_max": 0.160, "span": 700 * MB,
           "buffer": 2 * 1024 * 1024},
    # A USB stick: no head, a fixed cost per random read.
    "usb": {"rate": 30 * MB, "seek_min": 0.001, "seek_max": 0.001, "span": 1,
            "buffer": 0},
}


class Drive:
    def __init__(self, profile, scale):
        self.p = PROFILES[profile]
        self.scale = scale
        self.lock = threading.Lock()
        self.free_at = 0.0  # model time at which the last request is done
        self.head = 0  # where the last request ended
        self.buffer_start = 0  # the buffer holds [buffer_start, what was read ahead)
        self.origin = time.monotonic()
        self.reset()

    def reset(self):
        self.counters = {"reads": 0, "seeks": 0, "bytes": 0, "busy": 0.0, "hits": 0}

    def now(self):
        return (time.monotonic() - self.origin) / self.scale

    def seek_cost(self, distance):
        p = self.p
        return p["seek_min"] + (p["seek_max"] - p["seek_min"]) * math.sqrt(
            min(1.0, distance / p["span"]))

    def read(self, offset, size):
        with self.lock:
            now = self.now()
            p = self.p
            start = max(now, self.free_at)
            # What the drive read ahead while it was idle.
            idle = max(0.0, now - self.free_at)
            ahead = self.head + min(p["buffer"], int(idle * p["rate"]))
            end = offset + size
            self.counters["reads"] += 1
            self.counters["bytes"] += size
            if self.buffer_start <= offset and end <= ahead:
                cost = 0.0
                self.counters["hits"] += 1
                self.head = ahead
            elif self.buffer_start <= offset <= ahead:
                cost = (end - ahead) / p["rate"]
                self.head = end
            else:
                seek = self.seek_cost(abs(offset - ahead))
                through = (offset - ahead) / p["rate"] if offset > ahead else math.inf
                if through < seek:
                    cost = through + size / p["rate"]
                else:
                    cost = seek + size / p["rate"]
                    self.counters["seeks"] += 1
                    self.buffer_start = offset
                self.head = end
            self.buffer_start = max(self.buffer_start, self.head - p["buffer"])
            self.free_at = start + cost
            self.counters["busy"] += cost
            wait = (self.free_at - now) * self.scale
        if wait > 0:
            time.sleep(wait)

    def take_log(self):
        with self.lock:
            text = json.dumps(self.counters) + "\n"
            self.reset()
        return text.encode()


class DiscFS(fusepy.Operations):
    def __init__(self, image, drive):
        self.fd = os.open(image, os.O_RDONLY)
        self.root = read_tree(lambda offset, size: os.pread(self.fd, size, offset))
        self.drive = drive
        self.folders_lock = threading.Lock()
        self.read_folders = set()
        self.mounted = time.time()

    def find(self, path):
        entry = self.root
        for part in filter(None, path.split("/")):
            self.look_in(entry)
            entry = entry.children.get(part) if entry.children is not None else None
            if entry is None:
                raise fusepy.FuseOSError(errno.ENOENT)
        return entry

    def look_in(self, folder):
        with self.folders_lock:
            first = id(folder) not in self.read_folders
            self.read_folders.add(id(folder))
        if first:
            self.drive.read(folder.extent * 2048, max(folder.size, 2048))

    def getattr(self, path, fh=None):
        entry = self.find(path)
        folder = entry.children is not None
        return {"st_mode": entry.mode, "st_nlink": 2 if folder else 1, "st_size": entry.size,
                "st_atime": entry.mtime, "st_mtime": entry.mtime, "st_ctime": entry.mtime,
                "st_ino": entry.extent if not folder else entry.extent + (1 << 32)}

    def readdir(self, path, fh):
        folder = self.find(path)
        if folder.children is None:
            raise fusepy.FuseOSError(errno.ENOTDIR)
        self.look_in(folder)
        # The disc's own order: its directory records'.
        return [".", ".."] + list(folder.children)

    def open(self, path, flags):
        if self.find(path).children is not None:
            raise fusepy.FuseOSError(errno.EISDIR)
        return 0

    def read(self, path, size, offset, fh):
        entry = self.find(path)
        size = max(0, min(size, entry.size - offset))
        if size == 0:
            return b""
        self.drive.read(entry.extent * 2048 + offset, size)
        return os.pread(self.fd, size, entry.extent * 2048 + offset)

    def getxattr(self, path, name, position=0):
        if path == "/" and name == "user.drive.log":
            return self.drive.take_log()
        raise fusepy.FuseOSError(errno.ENODATA)

    def listxattr(self, path):
        return []


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("image")
    parser.add_argument("mountpoint")
    parser.add_argument("--profile", choices=sorted(PROFILES), default="dvd")
    parser.add_argument("--scale", type=float, default=1.0,
                        help="wall seconds per model second (below 1 runs faster)")
    args = parser.parse_args()
    drive = Drive(args.profile, args.scale)
    fusepy.FUSE(DiscFS(args.image, drive), args.mountpoint, foreground=True, ro=True,
                allow_other=True, fsname=os.path.abspath(args.image),
                subtype="iso9660", max_read=131072)


if __name__ == "__main__":
    main()
