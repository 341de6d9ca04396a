# shellcheck shell=bash
# Gives a command a display: the X server named by DISPLAY, or else a
# virtual one (Xvfb) of its own for as long as the command runs. Sourced by
# the scripts that run tests or benchmarks with windows.

# on_display COMMAND [ARGS...]: runs the command and returns its status.
# The server picks a free display number itself and says which (-displayfd),
# so runs started together never race for one; a cookie of its own keeps
# other users' programs off it; -noreset keeps it up while no client is
# connected, between two tests. OSTREL_SCREEN gives the virtual screen's
# size and depth (1280x1024x24 unless set).
on_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
        return
    fi
    local dir cookie number="" server status=0
    dir="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-display.XXXXXX")"
    cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    # The server takes every cookie in its file, whatever display it names.
    : >"$dir/auth"
    xauth -q -f "$dir/auth" add :0 . "$cookie"
    mkfifo "$dir/number"
    Xvfb -displayfd 3 -auth "$dir/auth" -nolisten tcp -noreset \
        -screen 0 "${OSTREL_SCREEN:-1280x1024x24}" \
        3>"$dir/number" 2>"$dir/server.log" &
    server=$!
    # shellcheck disable=SC2064  # the values now: they are local
    trap "kill $server 2>/dev/null; rm -rf '$dir'" EXIT
    # The number comes once the server takes connections; nothing if it fails.
    read -r number <"$dir/number" || true
    if [ -z "$number" ]; then
        echo "on_display: Xvfb did not start:" >&2
        cat "$dir/server.log" >&2
        wait "$server" || true
        rm -rf "$dir"
        trap - EXIT
        return 1
    fi
    xauth -q -f "$dir/auth" add ":$number" . "$cookie"
    DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@" || status=$?
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$dir"
    trap - EXIT
    return "$status"
}
