#!/usr/bin/env bash
# A private X session for the window tests: Xvfb, the openbox window manager, the trayer panel
# (a tray host for the tray icon) and the xcompmgr compositor (so that opacity really blends), each
# waited for until ready and each stopped by its own PID (in reverse order) whenever this script
# ends.
#
#   scripts/x-session.sh run -- COMMAND...   start the session, run COMMAND in it, stop it
#
# With CALC_X_TRAY=0 the session has no tray host. With CALC_X_ACCESSIBILITY=1 it has a session
# D-Bus with the desktop's accessibility bus on it, as a desktop with a screen reader has.
# COMMAND sees DISPLAY, CALC_X_SESSION=1, a private XDG_RUNTIME_DIR and its exit status is ours.
# A session that cannot start (no Xvfb, no window manager) is an error, never a quiet run
# without a display: the window tests must not pass by being skipped.
set -uo pipefail
. "$(dirname "$0")/lib.sh"

[ "${1:-}" = "run" ] || { echo "usage: $0 run -- COMMAND..." >&2; exit 2; }
shift
[ "${1:-}" = "--" ] && shift

pids=()
workdir=$(mktemp -d /tmp/calc-x.XXXXXX)

stop_session() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null && wait "${pids[$i]}" 2>/dev/null
    done
    pids=()
    rm -rf "$workdir"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "x-session: $*" >&2
    exit 1
}

for tool in Xvfb openbox trayer xcompmgr xdpyinfo xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it); the window tests cannot run"
done

xvfb_pid=""
start_xvfb "$workdir/xvfb.log"
started=$?
[ -n "$xvfb_pid" ] && pids+=("$xvfb_pid")
[ $started -eq 0 ] || fail "no X server; the window tests cannot run"

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
pids+=($!)
wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { cat "$workdir/openbox.log" >&2; fail "the openbox window manager did not start"; }

# The compositor: ready once its selection window exists.
xcompmgr >"$workdir/xcompmgr.log" 2>&1 &
pids+=($!)
wait_for 30 sh -c 'xwininfo -root -tree | grep -q "\"xcompmgr\": ()"' ||
    { cat "$workdir/xcompmgr.log" >&2; fail "the xcompmgr compositor did not start"; }

# The tray host: ready once its panel window exists (it takes the tray selection before that) and
# the window manager has taken its strut out of the work area. Now and then openbox misses the
# strut of a panel mapped at its own start: the panel is then started afresh.
start_trayer() {
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true --SetPartialStrut true \
        --transparent false >"$workdir/trayer.log" 2>&1 &
    trayer_pid=$!
    pids+=($trayer_pid)
    wait_for 30 sh -c 'xwininfo -root -tree | grep -q "(\"panel\" \"trayer\")"' ||
        { cat "$workdir/trayer.log" >&2; fail "the trayer tray host did not start"; }
}
work_area_ready() { xprop -root _NET_WORKAREA | grep -q "= 0, 32,"; }
# CALC_X_TRAY=0: a desktop without a tray (the tests of a window manager alone).
[ "${CALC_X_TRAY:-1}" = 0 ] || for attempt in 1 2 3; do
    start_trayer
    wait_for 5 work_area_ready && break
    [ "$attempt" -eq 3 ] && fail "the work area does not leave out the tray panel: $(xprop -root _NET_WORKAREA)"
    kill "$trayer_pid" 2>/dev/null && wait "$trayer_pid" 2>/dev/null
    unset 'pids[${#pids[@]}-1]'
done

mkdir -m 0700 "$workdir/runtime"
export XDG_RUNTIME_DIR="$workdir/runtime"
export CALC_X_SESSION=1

if [ "${CALC_X_ACCESSIBILITY:-0}" = 1 ]; then
    launcher=/usr/libexec/at-spi-bus-launcher
    for tool in dbus-daemon dbus-send "$launcher"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
    done
    dbus-daemon --session --nofork --address="unix:path=$workdir/session-bus" >"$workdir/dbus.log" 2>&1 &
    pids+=($!)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$workdir/session-bus"
    wait_for 30 dbus-send --session --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId ||
        { cat "$workdir/dbus.log" >&2; fail "the session bus did not start"; }
    # The launcher starts the accessibility bus and puts its address on the session bus.
    "$launcher" --launch-immediately >"$workdir/at-spi.log" 2>&1 &
    pids+=($!)
    wait_for 30 dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress ||
        { cat "$workdir/at-spi.log" >&2; fail "the accessibility bus did not start"; }
fi

"$@"
