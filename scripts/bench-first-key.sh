#!/usr/bin/env bash
# The first key press at each face size (optimised build): the time from the press on the face to
# the repainted window in a fresh process, several runs per size in a private Xvfb; medians.
#
#   scripts/bench-first-key.sh [runs]
#
# A benchmark, not a test: run it on a quiet machine and read the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

runs=${1:-9}

cmake --preset release -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target bench_first_key

work=$(mktemp -d /tmp/calc-bench.XXXXXX)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work/xvfb.log" || exit 1
mkdir -m 0700 "$work/runtime"

echo "size   first key press → window repainted, ms (median of $runs runs)"
for size in 1 2 3 4; do
    for _ in $(seq "$runs"); do
        XDG_RUNTIME_DIR="$work/runtime" build/release/bench/face/bench_first_key "$size"
    done | sort -n | awk -v size="$size" '{ v[NR] = $1 } END { printf "%4d   %8.2f\n", size, v[int((NR + 1) / 2)] }'
done
