#!/usr/bin/env bash
# The start-up benchmark: the calculator (optimised build, sys.ini present) in several modes
# (default settings, key sound on, the "Оптимальные настройки" preset, sizes 3 and 4, ShowBtnF) against
# a minimal Qt window built by the project, each started several times in turn in a private Xvfb
# without a window manager, with a private PulseAudio server whose one sink is a null sink. Prints
# the medians of the time from exec to the mapped window and of the CPU time used by then (both
# also as ratios to the minimal window), the resident memory after start, the time from SIGTERM to
# the process's end, the wake-ups of an idle program, the key click's latency and the load average.
#
#   scripts/bench-startup.sh [runs] [--markdown] [--idle-seconds S] [--clicks N] [--large-files MB]
#                            [--modes NAME,NAME...]
#
# --large-files 100 also starts the calculator with a 100 MiB sys.ini and, apart, a 100 MiB log.txt.
#
# A benchmark, not a test: run it on a quiet machine and read the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

runs=${1:-9}
shift || true

cmake --preset release -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target calc_tr48 calc_sound bench_minimal_window

work=$(mktemp -d /tmp/calc-bench.XXXXXX)
xvfb_pid=""
pulse_pid=""
cleanup() {
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program folder, so that the benchmark's sys.ini and log.txt stay out of the build.
copy_program_folder build/release/Calc_TR48 "$work"
start_xvfb "$work/xvfb.log" || exit 1

# The audio server suspends its sink after a second without sound, as a desktop's does.
mkdir -m 0700 "$work/pulse-runtime"
XDG_RUNTIME_DIR="$work/pulse-runtime" HOME="$work" pulseaudio --daemonize=no -n --exit-idle-time=-1 \
    --disallow-exit --use-pid-file=no --load="module-null-sink sink_name=bench_sink" \
    --load="module-suspend-on-idle timeout=1" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.sock" >"$work/pulse.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER="unix:$work/pulse.sock"
wait_for 30 pactl info || { cat "$work/pulse.log" >&2; echo "the audio server does not answer" >&2; exit 1; }

XDG_RUNTIME_DIR="$work/runtime" python3 bench/startup/startup.py --runs "$runs" "$@" \
    "$work/Calc_TR48/calc_tr48" build/release/bench/startup/bench_minimal_window
