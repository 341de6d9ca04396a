# shellcheck shell=bash
# Dependency builds shared by every target: Debian source packages fetched
# once through apt, built once per key, cached outside the work tree.
#
# Cache layout under ${XDG_CACHE_HOME:-$HOME/.cache}/ostrel/:
#   src/<package>_<version>/     unpacked source, Debian's patches applied
#   <target>/<name>-<key>/       install prefix (complete once .complete exists)
#   <target>/.work/<name>-<key>/ scratch build folder, removed after success,
#                                kept for the next run to resume in when killed
#   <target>/.work/<name>-<key>.log  the build's output
#   <target>/.work/<name>-<key>.failed  the build failed: start over next time
#   locks/                       flock files, so parallel runs build once
#
# Sourced by scripts/deps; messages go to stderr, results to stdout.

deps_cache_root() {
    printf '%s\n' "${XDG_CACHE_HOME:-$HOME/.cache}/ostrel"
}

deps_log() {
    printf 'deps: %s\n' "$*" >&2
}

deps_die() {
    printf 'deps: error: %s\n' "$*" >&2
    exit 1
}

deps_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Runs "$@" holding an exclusive lock named $1 (a file under locks/).
deps_with_lock() {
    local name=$1
    shift
    local dir
    dir="$(deps_cache_root)/locks"
    mkdir -p "$dir"
    (
        flock 9
        "$@"
    ) 9>"$dir/$name.lock"
}

# Installs the Debian packages among "$@" that are not installed yet.
deps_apt_install() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    deps_log "installing ${missing[*]}"
    deps_as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
    deps_as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >&2
}

# apt's configuration folder; tests point it elsewhere.
_deps_apt_etc() {
    printf '%s\n' "${OSTREL_APT_ETC:-/etc/apt}"
}

# True when some configured apt source already offers source packages.
deps_have_deb_src() {
    local etc f
    etc="$(_deps_apt_etc)"
    for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
        [ -f "$f" ] && grep -Eq '^[[:space:]]*deb-src[[:space:]]' "$f" && return 0
    done
    for f in "$etc"/sources.list.d/*.sources; do
        [ -f "$f" ] && grep -Eiq '^Types:.*[[:space:]]deb-src([[:space:]]|$)' "$f" && return 0
    done
    return 1
}

# Prints deb-src twins of the Debian archive's entries: "sources" for the
# deb822 files, "list" for one-line entries. Third-party repositories are
# left out (they rarely publish sources), and so are disabled entries.
deps_deb_src_entries() {
    local format=$1 etc f
    etc="$(_deps_apt_etc)"
    if [ "$format" = sources ]; then
        for f in "$etc"/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            awk -v RS='' '
                /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ &&
                (/debian-archive-keyring/ || /(^|\n)URIs:[^\n]*\/debian(-security)?\/?([ \t]|\n|$)/) &&
                !/(^|\n)Enabled:[ \t]*no/ {
                    n = split($0, lines, "\n")
                    for (i = 1; i <= n; i++) {
                        if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
                        if (lines[i] !~ /^#/) printf "%s\n", lines[i]
                    }
                    printf "\n"
                }' "$f"
        done
    else
        for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            grep -E '^[[:space:]]*deb[[:space:]].*/debian(-security)?/?[[:space:]]' "$f" |
                sed -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /' || true
        done
    fi
}

# Adds deb-src twins of the system's Debian archive entries, in files of our
# own (the system's files stay untouched), and updates apt's lists once.
# Does nothing when source entries are configured already.
deps_ensure_deb_src() {
    deps_have_deb_src || deps_with_lock apt-sources _deps_add_deb_src
}

_deps_add_deb_src() {
    deps_have_deb_src && return 0
    local etc out format entries added=0
    etc="$(_deps_apt_etc)"
    for format in sources list; do
        entries="$(deps_deb_src_entries "$format")"
        [ -n "$entries" ] || continue
        out="$etc/sources.list.d/ostrel-deb-src.$format"
        deps_log "adding source package entries: $out"
        printf '%s\n' "$entries" | deps_as_root tee "$out" >/dev/null
        deps_as_root chmod 0644 "$out"
        added=1
    done
    [ "$added" = 1 ] || deps_die "no Debian archive entry in $etc to derive a deb-src entry from"
    deps_as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# Prints the version of source package $1 that built the installed binary
# package $2 (or, with no $2 or none installed, apt's newest source version).
deps_source_version() {
    local src=$1 bin=${2:-} v=""
    if [ -n "$bin" ]; then
        v="$(dpkg-query -W -f='${source:Version}' "$bin" 2>/dev/null || true)"
    fi
    if [ -z "$v" ]; then
        v="$(apt-cache showsrc "$src" 2>/dev/null | awk '/^Version:/ { print $2 }' |
            sort -V | tail -n 1)"
    fi
    [ -n "$v" ] || deps_die "no source version known for $src"
    printf '%s\n' "$v"
}

_deps_unpack() {
    local src=$1 version=$2 dest=$3
    [ -f "$dest/.complete" ] && return 0
    local dl="$dest.download"
    rm -rf "$dest" "$dl"
    mkdir -p "$dl"
    deps_log "fetching source package $src $version"
    (cd "$dl" && apt-get -o DPkg::Lock::Timeout=900 source --download-only -qq \
        "$src=$version" >&2) || deps_die "apt-get source $src=$version failed"
    local dsc
    dsc="$(find "$dl" -maxdepth 1 -name '*.dsc' | head -n 1)"
    [ -n "$dsc" ] || deps_die "no .dsc downloaded for $src"
    # dpkg-source applies Debian's patches, which our builds rely on.
    dpkg-source -q -x "$dsc" "$dest" >&2 ||
        deps_die "dpkg-source -x $dsc failed"
    rm -rf "$dl"
    touch "$dest/.complete"
}

# Fetches and unpacks Debian source package $1 at version $2 once; prints
# the folder.
deps_source() {
    local src=$1 version=$2
    local safe=${version//:/_}
    local dest
    dest="$(deps_cache_root)/src/${src}_${safe}"
    if [ ! -f "$dest/.complete" ]; then
        deps_ensure_deb_src
        mkdir -p "$(dirname "$dest")"
        deps_with_lock "src-${src}_${safe}" _deps_unpack "$src" "$version" "$dest"
        # Checked, not "|| exit": that would switch errexit off inside.
        [ -f "$dest/.complete" ] || exit 1
    fi
    printf '%s\n' "$dest"
}

# Prints a short key for everything that decides a build's result: pass the
# package versions, the options and the builder's own text (declare -f).
deps_key() {
    printf '%s\n' "$@" | sha256sum | cut -c1-16
}

# Starts the builder in the work folder, in the background (wait $! for
# its status); the log gets its output. Started apart, not inside a
# condition, so that any failing command of the builder stops it (errexit
# is off for everything a condition runs, subshells included).
_deps_start_builder() {
    local prefix=$1 work=$2
    shift 2
    (
        set -e
        "$@" "$prefix" "$work"
    ) >>"$work.log" 2>&1 &
}

_deps_build_locked() {
    local prefix=$1 work=$2
    shift 2
    [ -f "$prefix/.complete" ] && return 0
    local start=$SECONDS log="$work.log"
    # A work folder without a failure mark is what a killed run left: the
    # builder goes on in it (configure again, then make's own incremental
    # build), and starts over only when that fails, say on an object file
    # that the kill cut short.
    if [ -d "$work" ] && [ ! -e "$work.failed" ]; then
        deps_log "resuming $(basename "$prefix") in $work"
        echo "deps: resuming after an interrupted run" >>"$log"
        _deps_start_builder "$prefix" "$work" "$@"
        if wait $!; then
            _deps_build_done "$prefix" "$work" "$start"
            return 0
        fi
        deps_log "resuming failed; building $(basename "$prefix") from the start"
    fi
    rm -rf "$prefix" "$work" "$work.failed" "$log"
    mkdir -p "$prefix" "$work"
    # The full log stays beside the work folder; only its end is shown on
    # failure.
    _deps_start_builder "$prefix" "$work" "$@"
    if ! wait $!; then
        touch "$work.failed"
        tail -n 40 "$log" >&2
        deps_die "building $(basename "$prefix") failed (log: $log, work folder: $work)"
    fi
    _deps_build_done "$prefix" "$work" "$start"
}

_deps_build_done() {
    local prefix=$1 work=$2 start=$3
    rm -rf "$work" "$work.failed"
    touch "$prefix/.complete"
    deps_log "built $(basename "$prefix") in $((SECONDS - start)) s"
}

# deps_build TARGET NAME KEY BUILDER [ARGS...]
# Runs "BUILDER ARGS... PREFIX WORKDIR" once for this key (installing into
# PREFIX, the final folder, as configure scripts record it) and prints
# PREFIX. A run that was killed is resumed in its work folder; one that
# failed is started over. Builders must therefore cope with a work folder
# that holds a part of their earlier run.
deps_build() {
    local target=$1 name=$2 key=$3
    shift 3
    local root
    root="$(deps_cache_root)"
    local prefix="$root/$target/$name-$key"
    local work="$root/$target/.work/$name-$key"
    if [ ! -f "$prefix/.complete" ]; then
        deps_log "building $target/$name-$key (only the first run pays for this)"
        deps_with_lock "$target-$name-$key" _deps_build_locked "$prefix" "$work" "$@"
        # Checked, not "|| exit": that would switch errexit off in the
        # builder. Callers use $(...), where a failure would not stop us.
        [ -f "$prefix/.complete" ] || exit 1
    fi
    printf '%s\n' "$prefix"
}

# Number of parallel jobs for dependency builds: every core, unless
# OSTREL_DEPS_JOBS says otherwise.
deps_jobs() {
    printf '%s\n' "${OSTREL_DEPS_JOBS:-$(nproc)}"
}
