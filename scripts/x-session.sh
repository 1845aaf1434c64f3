#!/usr/bin/env bash
# A private X session for the window tests: Xvfb and the openbox window manager, each waited
# for until ready and each stopped by its own PID (in reverse order), also on SIGINT/SIGTERM.
#
#   scripts/x-session.sh run -- COMMAND...   start the session, run COMMAND in it, stop it
#
# COMMAND sees DISPLAY, CALC_X_SESSION=1, a private XDG_RUNTIME_DIR and its exit status is ours.
set -uo pipefail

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
trap 'stop_session; exit 130' INT
trap 'stop_session; exit 143' TERM

wait_for() { # wait_for SECONDS COMMAND...
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

if ! command -v Xvfb >/dev/null; then
    echo "x-session: Xvfb is not installed; running without a display" >&2
    "$@"; exit $?
fi

display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "x-session: no free display number" >&2; exit 1; }

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$workdir/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
if ! wait_for 10 xdpyinfo; then
    echo "x-session: Xvfb did not start" >&2; cat "$workdir/xvfb.log" >&2; stop_session; exit 1
fi

if command -v openbox >/dev/null; then
    openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        echo "x-session: openbox did not report ready" >&2
fi

mkdir -m 0700 "$workdir/runtime"
export XDG_RUNTIME_DIR="$workdir/runtime"
export CALC_X_SESSION=1

"$@"
status=$?
stop_session
exit $status
