#!/bin/sh
# Runs "$@" in a private mount namespace with a Wine server of its own, so
# that a test may make folders of the prefix read-only for real (a
# read-only bind mount: as root nothing else stops a write). Wine's server
# makes and opens the files, so it must run inside the namespace too. The
# persistent server the other tests expect is started again afterwards.
set -u
OSTREL_HOST_MOUNTS="$(readlink /proc/self/ns/mnt)"
export OSTREL_HOST_MOUNTS
wineserver -k </dev/null >/dev/null 2>&1
wineserver -w </dev/null >/dev/null 2>&1
status=0
unshare --mount --propagation private sh -c '
    wineserver -p </dev/null >/dev/null 2>&1
    timeout 300 wine cmd /c exit </dev/null >/dev/null 2>&1
    "$@"
    status=$?
    wineserver -k </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
    exit $status' sh "$@" || status=$?
wineserver -p </dev/null >/dev/null 2>&1
timeout 300 wine cmd /c exit </dev/null >/dev/null 2>&1
exit $status
