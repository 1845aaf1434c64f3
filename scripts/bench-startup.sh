#!/usr/bin/env bash
# The start-up benchmark: the calculator (optimised build, default settings, sys.ini present)
# against a minimal Qt window built by the project, each started several times alternately in a
# private Xvfb without a window manager. Prints the median time from exec to the mapped window,
# the ratio, the resident memory after start and the time from SIGTERM to the process's end.
#
#   scripts/bench-startup.sh [runs] [--markdown] [--large-files MB]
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
cmake --build --preset release --target calc_tr48 bench_minimal_window

work=$(mktemp -d /tmp/calc-bench.XXXXXX)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the program folder, so that the benchmark's sys.ini and log.txt stay out of the build.
copy_program_folder build/release/Calc_TR48 "$work"
start_xvfb "$work/xvfb.log" || exit 1

XDG_RUNTIME_DIR="$work/runtime" python3 bench/startup/startup.py --runs "$runs" "$@" \
    "$work/Calc_TR48/calc_tr48" build/release/bench/startup/bench_minimal_window
