#!/usr/bin/env bash
# Builds everything and runs every test: the format check, the debug build with warnings as
# errors, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# run of each fuzz target (scripts/fuzz.sh runs them longer), then the Windows build of everything
# that needs no Qt, its tests under Wine and the batch mode compared with Linux.
# Window tests run inside a private X session that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/deps.sh --test

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs

echo "== format check"
cmake --preset dev >/dev/null
cmake --build --preset dev --target format-check

echo "== debug build and tests"
cmake --build --preset dev -j "$jobs"
scripts/x-session.sh run -- ctest --preset dev -j "$jobs"

echo "== sanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
use_sanitizer_options
scripts/x-session.sh run -- ctest --preset asan -j "$jobs"

echo "== fuzz targets, briefly"
# Ten seconds each, under a minute in all; the seeds and anything found live in fuzz/corpus/.
scripts/fuzz.sh 10

echo "== Windows build (mingw-w64) and tests under Wine"
scripts/windows-tests.sh build/dev
