#!/usr/bin/env bash
# Runs the fuzz targets (pasted number, settings file, log file, batch protocol, wave file) with libFuzzer
# under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh [seconds per target] [target ...]     targets: paste ini log batch wave
#
# Defaults: 3600 seconds, every target. Each target runs on a working corpus in build/fuzz/corpus/
# that starts from its seeds in fuzz/corpus/ and keeps what the runs find, so later runs go on
# from there. A finding stops its target and is left as build/fuzz/findings/<target>/crash-*;
# copy it into fuzz/corpus/<target>/ once it is fixed, so that the tests replay it.
# FUZZ_JOBS sets the parallel workers per target (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

seconds=${1:-3600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(paste ini log batch wave)
jobs=${FUZZ_JOBS:-1}
parallel=()
# Parallel workers write their logs to fuzz-<n>.log in the current folder: keep them in build/.
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")

if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

use_sanitizer_options
status=0
for t in "${targets[@]}"; do
    work=build/fuzz/corpus/$t
    findings=build/fuzz/findings/$t
    mkdir -p "$work" "$findings"
    echo "== fuzz_$t for ${seconds}s"
    if ! (cd build/fuzz && fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        "${parallel[@]}" -print_final_stats=1 \
        -artifact_prefix="findings/$t/" "corpus/$t" ../../fuzz/corpus/$t); then
        echo "fuzz_$t found a fault: see $findings" >&2
        status=1
    fi
done
exit $status
