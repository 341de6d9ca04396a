#!/bin/sh
# Runs "$@" (inside in_private_mounts.sh's namespace, whose Wine server sees
# these mounts) with a 2 MiB tmpfs as a small disk and, where FUSE and
# fusepy are there, the medium whose reads fail on demand
# (tests/e2e/failing_medium.py). Their Z: paths go in OSTREL_SMALL_DISK and
# OSTREL_FAILING_REAL (the files), OSTREL_FAILING_MEDIUM (the mount) and
# OSTREL_FAILING_CONTROL (its rules). What cannot be mounted is left unset
# and the tests that need it skip.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
python="${OSTREL_PYTHON:-/usr/bin/python3}"
root="$(mktemp -d /tmp/ostrel-faults.XXXXXX)"
drive() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
mkdir -p "$root/small" "$root/real" "$root/medium"
if mount -t tmpfs -o size=2m tmpfs "$root/small" 2>/dev/null; then
    OSTREL_SMALL_DISK="$(drive "$root/small")"
    export OSTREL_SMALL_DISK
fi
fuse=""
if [ -e /dev/fuse ] && "$python" -c 'import fusepy' 2>/dev/null; then
    echo '{}' >"$root/control.json"
    "$python" "$here/../e2e/failing_medium.py" "$root/real" "$root/medium" "$root/control.json" \
        </dev/null >/dev/null 2>&1 &
    fuse=$!
    # Bounded: a mount that never comes leaves the tests to skip.
    tries=0
    while ! mountpoint -q "$root/medium" && [ $tries -lt 200 ] && kill -0 "$fuse" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if mountpoint -q "$root/medium"; then
        OSTREL_FAILING_REAL="$(drive "$root/real")"
        OSTREL_FAILING_MEDIUM="$(drive "$root/medium")"
        OSTREL_FAILING_CONTROL="$(drive "$root/control.json")"
        export OSTREL_FAILING_REAL OSTREL_FAILING_MEDIUM OSTREL_FAILING_CONTROL
    fi
fi
status=0
"$@" || status=$?
if [ -n "$fuse" ]; then
    fusermount3 -uz "$root/medium" >/dev/null 2>&1
    kill "$fuse" 2>/dev/null
    wait "$fuse" 2>/dev/null
fi
mountpoint -q "$root/small" && umount "$root/small"
rm -rf "$root"
exit $status
