"""A medium whose reads fail on demand, mounted with FUSE: a read-only view
of a folder in which the files named in a control file fail their reads
with EIO, always or a given number of times, or take the whole medium away
(the process ends, as a pulled stick does).

    python3 failing_medium.py FOLDER MOUNTPOINT CONTROL

CONTROL holds JSON: {"relative/path": "always" | N | "first open" | "vanish" |
"flip", ...}, read afresh on every read, so a test can change it while the
medium is mounted; "first open" fails every read through the first opening
of the file that reads it and none through a later one, as a read that
gives way when tried again, however many reads one try makes; "flip"
returns the file's data with its first byte's lowest bit turned, as a
medium that gives wrong data without an error;
the key "*delay" slows every read by that many seconds, as a slow drive;
while the key "*hold" is true every read waits, so a test can stop the copy
at a point of its choosing without racing it; the key "*held" names a file
to which each read that waits adds a line "PATH OFFSET SIZE", so the test
knows what waits; the key "*failed" names a file to which each read that
fails adds a line "PATH".
"""

import errno
import json
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class FailingMedium(Operations):
    def __init__(self, root, control):
        self.root = root
        self.control = control
        self.failed = {}
        self.opened = 0
        self.opening = {}  # file handle: its opening's number
        self.first_read = {}  # path: the number of the first opening read

    def _real(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def _rules(self):
        try:
            with open(self.control, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def getattr(self, path, fh=None):
        st = os.lstat(self._real(path))
        return {key: getattr(st, key) for key in (
            "st_mode", "st_size", "st_uid", "st_gid", "st_nlink", "st_atime", "st_mtime",
            "st_ctime")}

    def readdir(self, path, fh):
        return [".", "..", *os.listdir(self._real(path))]

    def readlink(self, path):
        return os.readlink(self._real(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        fh = os.open(self._real(path), os.O_RDONLY)
        self.opened += 1
        self.opening[fh] = self.opened
        return fh

    def read(self, path, size, offset, fh):
        rules = self._rules()
        rule = rules.get(path.lstrip("/"))
        if rules.get("*delay"):
            time.sleep(rules["*delay"])
        told = False
        while rules.get("*hold"):
            if not told and rules.get("*held"):
                with open(rules["*held"], "a", encoding="utf-8") as held:
                    held.write(f"{path} {offset} {size}\n")
                told = True
            time.sleep(0.02)
            rules = self._rules()
            rule = rules.get(path.lstrip("/"))
        if rule == "vanish":
            os._exit(0)  # the medium is gone: every later request fails
        if rule == "always" or (rule == "first open" and self.first_read.setdefault(
                path, self.opening.get(fh)) == self.opening.get(fh)):
            if rules.get("*failed"):
                with open(rules["*failed"], "a", encoding="utf-8") as failed:
                    failed.write(f"{path}\n")
            raise FuseOSError(errno.EIO)
        if isinstance(rule, int) and self.failed.get(path, 0) < rule:
            self.failed[path] = self.failed.get(path, 0) + 1
            raise FuseOSError(errno.EIO)
        data = os.pread(fh, size, offset)
        if rule == "flip" and offset == 0 and data:
            data = bytes([data[0] ^ 1]) + data[1:]
        return data

    def release(self, path, fh):
        self.opening.pop(fh, None)
        os.close(fh)


if __name__ == "__main__":
    folder, mountpoint, control = sys.argv[1:4]
    # Direct I/O: every read reaches this process, none is served from the
    # page cache of an earlier try.
    FUSE(FailingMedium(folder, control), mountpoint, foreground=True, ro=True, direct_io=True)
