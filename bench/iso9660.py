"""Reads the tree of an ISO 9660 image with its Rock Ridge names and modes.

Only what a publisher's disc holds: one session, the primary volume's tree,
files of one extent each. Rock Ridge's NM and PX entries give the names and
modes; CE continues a system use area elsewhere. Without Rock Ridge the
names are the Joliet volume's where there is one, else the plain ISO 9660
names in small letters, and every entry may be read and run by everybody
and written by nobody, as Linux mounts such discs. Entries keep the order of their directory records, which is the
disc's own.
"""

import stat
import struct
import time

SECTOR = 2048


class Entry:
    def __init__(self, extent, size, mode, mtime, children):
        self.extent = extent
        self.size = size
        self.mode = mode
        self.mtime = mtime
        self.children = children  # name -> Entry, in record order; None for a file


def _system_use(read, data, skip):
    """Rock Ridge name and mode from a record's system use area."""
    name, mode = b"", None
    at, area = skip, data
    pending = []
    while True:
        while at + 4 <= len(area):
            signature, length = area[at:at + 2], area[at + 2]
            if length < 4:
                break
            body = area[at + 4:at + length]
            if signature == b"NM":
                name += body[1:]
            elif signature == b"PX":
                mode = struct.unpack_from("<I", body, 0)[0]
            elif signature == b"CE":
                block, offset, size = (struct.unpack_from("<I", body, i)[0] for i in (0, 8, 16))
                pending.append((block, offset, size))
            elif signature == b"ST":
                break
            at += length
        if not pending:
            return name.decode("utf-8", "replace") or None, mode
        block, offset, size = pending.pop(0)
        area, at = read(block * SECTOR + offset, size), 0


def _records(data):
    at = 0
    while at < len(data):
        length = data[at]
        if length == 0:
            at = (at // SECTOR + 1) * SECTOR
            continue
        yield data[at:at + length]
        at += length


def _mtime(record):
    year, month, day, hour, minute, second = record[18:24]
    try:
        return time.mktime((1900 + year, month, day, hour, minute, second, 0, 0, 0))
    except (OverflowError, ValueError):
        return 0


def _joliet_root(read):
    """The root record of the image's Joliet volume, or None."""
    for number in range(17, 64):
        volume = read(number * SECTOR, SECTOR)
        if volume[1:6] != b"CD001" or volume[0] == 255:
            return None
        if volume[0] == 2 and volume[88:91] in (b"%/@", b"%/C", b"%/E"):
            return volume[156:156 + 34]
    return None


def _tree(read, root_record, joliet):
    """The root Entry below `root_record`, and whether any record had Rock
    Ridge entries."""
    extent, size = struct.unpack_from("<I", root_record, 2)[0], struct.unpack_from(
        "<I", root_record, 10)[0]
    root = Entry(extent, size, stat.S_IFDIR | 0o555, _mtime(root_record), None)
    rock_ridge = False
    pending = [root]
    while pending:
        folder = pending.pop()
        folder.children = {}
        for record in _records(read(folder.extent * SECTOR, folder.size)):
            name_length = record[32]
            identifier = record[33:33 + name_length]
            if identifier in (b"\x00", b"\x01"):
                continue
            name, mode = None, None
            if not joliet:
                system_use = 33 + name_length + (1 - name_length % 2)
                name, mode = _system_use(read, record, system_use)
                rock_ridge = rock_ridge or name is not None or mode is not None
            is_folder = bool(record[25] & 2)
            if name is None:
                plain = (identifier.decode("utf-16-be", "replace") if joliet
                         else identifier.decode("ascii", "replace").lower())
                name = plain.split(";")[0]
                if not is_folder and name.endswith("."):
                    name = name[:-1]
            if mode is None:
                mode = (stat.S_IFDIR if is_folder else stat.S_IFREG) | 0o555
            entry = Entry(struct.unpack_from("<I", record, 2)[0],
                          struct.unpack_from("<I", record, 10)[0], mode, _mtime(record), None)
            folder.children[name] = entry
            if is_folder:
                pending.append(entry)
    return root, rock_ridge


def read_tree(read):
    """The root Entry of the image that `read(offset, size)` reads."""
    volume = read(16 * SECTOR, SECTOR)
    if volume[1:6] != b"CD001" or volume[0] != 1:
        raise ValueError("not an ISO 9660 image")
    root, rock_ridge = _tree(read, volume[156:156 + 34], joliet=False)
    if not rock_ridge:
        joliet = _joliet_root(read)
        if joliet is not None:
            root, _ = _tree(read, joliet, joliet=True)
    return root


def files_in_disc_order(root, prefix=""):
    """(extent, relative path) of every file, sorted by extent."""
    found = []
    pending = [(root, prefix)]
    while pending:
        folder, path = pending.pop()
        for name, entry in folder.children.items():
            if entry.children is None:
                found.append((entry.extent, path + name))
            else:
                pending.append((entry, path + name + "/"))
    return sorted(found)
