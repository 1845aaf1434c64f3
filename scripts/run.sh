#!/usr/bin/env bash
# Builds the calculator (optimised) and starts it from its program folder.
# Extra arguments go to the program (for example --batch).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target calc_tr48
exec build/release/Calc_TR48/calc_tr48 "$@"
