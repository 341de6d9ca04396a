# shellcheck shell=bash
# Root file systems of Debian releases, made with mmdebstrap once per content
# and cached beside the dependency builds; and running a command inside one
# (a private mount namespace and chroot: no container daemon). Needs root
# (or sudo). Sourced after deps.sh.
#
# Cache layout under ${XDG_CACHE_HOME:-$HOME/.cache}/ostrel/:
#   roots/<name>-<key>/      the root (complete once <name>-<key>.complete exists)
#   roots/<name>-<key>.log   mmdebstrap's output
#   roots/.mnt/              where each run mounts its private scratch space

# The archive the roots come from; the security and updates suites are added.
roots_mirror=${OSTREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
roots_security_mirror=${OSTREL_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

# What a desktop has that the release relies on: the GTK 3 runtime (which
# brings GLib, Pango, Cairo, GdkPixbuf, libjpeg, libpng, X11, the icon theme
# and the accessibility bridge) and a font. No wxWidgets, no Xerces-C, no
# compiler.
# shellcheck disable=SC2034  # used by scripts/test-release
roots_desktop_packages=(libgtk-3-0 fonts-dejavu-core)

# Bumped when the way a root is made changes, so that old roots are not used.
roots_format=1

# Prints the sources.list lines for suite $1.
roots_sources() {
    local suite=$1
    printf 'deb %s %s main\n' "$roots_mirror" "$suite" "$roots_mirror" "$suite-updates"
    printf 'deb %s %s-security main\n' "$roots_security_mirror" "$suite"
}

_roots_make_locked() {
    local dir=$1 suite=$2 excludes=$3
    shift 3
    [ -f "$dir.complete" ] && return 0
    local start=$SECONDS packages
    packages="$(IFS=,; printf '%s' "$*")"
    # No fsync for each unpacked file: a root that was not completed is
    # made again anyway.
    local options=(--dpkgopt=force-unsafe-io --aptopt='Acquire::Languages "none"'
        --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*')
    if [ "$excludes" = pristine ]; then
        # What a new machine has: the essential packages and apt.
        options+=(--variant=apt)
    else
        options+=(--variant=essential --include="$packages")
    fi
    if [ "$excludes" = lean ]; then
        options+=(--dpkgopt='path-exclude=/usr/share/locale/*'
            --dpkgopt='path-include=/usr/share/locale/locale.alias')
    fi
    local sources=()
    mapfile -t sources < <(roots_sources "$suite")
    rm -rf "$dir" "$dir.new"
    deps_log "making the $suite root $(basename "$dir") (only the first run pays for this)"
    if ! deps_as_root mmdebstrap "${options[@]}" "$suite" "$dir.new" "${sources[@]}" \
        >"$dir.log" 2>&1; then
        tail -n 30 "$dir.log" >&2
        deps_as_root rm -rf "$dir.new"
        deps_die "making the $suite root failed (log: $dir.log)"
    fi
    mv "$dir.new" "$dir"
    touch "$dir.complete"
    deps_log "made $(basename "$dir") in $((SECONDS - start)) s, $(du -sm "$dir" | cut -f1) MB"
}

# roots_make NAME SUITE full|lean|pristine PACKAGES...
# Makes a root of Debian SUITE holding PACKAGES (and what they depend on,
# without recommendations) once; prints its folder. "lean" leaves message
# catalogues out too (for build roots); "pristine" takes no PACKAGES and
# holds apt too, as a newly installed machine does.
roots_make() {
    local name=$1 suite=$2 excludes=$3
    shift 3
    local key dir
    key="$(deps_key "$roots_format" "$suite" "$excludes" "$(roots_sources "$suite")" "$@")"
    dir="$(deps_cache_root)/roots/$name-$key"
    if [ ! -f "$dir.complete" ]; then
        deps_apt_install mmdebstrap
        mkdir -p "$(dirname "$dir")"
        deps_with_lock "root-$name-$key" _roots_make_locked "$dir" "$suite" "$excludes" "$@"
        [ -f "$dir.complete" ] || exit 1
    fi
    printf '%s\n' "$dir"
}

# roots_run [--exec] ROOT [PATH...] -- COMMAND [ARG...]
# Runs COMMAND inside ROOT, in the current folder, with the host's /dev,
# /proc, /sys and /tmp (its X server sockets, the session bus, the tests'
# folders) and each PATH at the same place as outside. The root itself stays
# untouched: it is seen through an overlay whose changes are dropped at the
# end. With --exec (as root) the calling shell is replaced and COMMAND keeps
# its process id, so that a test can watch the program it started.
roots_run() {
    local replace=
    if [ "$1" = --exec ]; then
        replace="exec"
        shift
    fi
    local root=$1
    shift
    local binds=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        binds+=("$1")
        shift
    done
    [ "${1:-}" = -- ] || deps_die "roots_run: no -- before the command"
    shift
    local scratch
    scratch="$(dirname "$root")/.mnt"
    [ -d "$scratch" ] || mkdir -p "$scratch"
    # shellcheck disable=SC2016
    local enter='
        set -e
        root=$1 scratch=$2 nbinds=$3 wd=$4
        shift 4
        mount --make-rprivate /
        mount -t tmpfs ostrel-root "$scratch"
        mkdir "$scratch/upper" "$scratch/work" "$scratch/root"
        mount -t overlay overlay \
            -o "lowerdir=$root,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
        new=$scratch/root
        for dir in /dev /proc /sys /tmp; do
            mount --rbind "$dir" "$new$dir"
        done
        while [ "$nbinds" -gt 0 ]; do
            mkdir -p "$new$1"
            mount --rbind "$1" "$new$1"
            shift
            nbinds=$((nbinds - 1))
        done
        # chroot goes to /; the root'"'"'s own shell returns to the folder.
        exec chroot "$new" /bin/sh -c '"'"'cd "$0" && exec "$@"'"'"' "$wd" "$@"'
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    $replace "${as_root[@]}" unshare --mount -- /bin/sh -c "$enter" sh \
        "$root" "$scratch" "${#binds[@]}" "$PWD" "${binds[@]}" "$@"
}
