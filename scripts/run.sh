#!/usr/bin/env bash
# Builds the calculator (optimised) and starts it from its program folder.
# Extra arguments go to the program (for example --batch).
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Checking the Debian packages the calculator needs..." >&2
scripts/deps.sh
# Started through sudo for the packages: the build and the program belong to the user, so that a
# later run without sudo can use and update them.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    exec sudo -u "$SUDO_USER" -- "$PWD/scripts/run.sh" "$@"
fi
echo "Building the calculator (build/release)..." >&2
cmake --preset release -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target calc_tr48 | { grep -v '^ninja: no work to do' || true; }
echo "Starting build/release/Calc_TR48/calc_tr48" >&2
exec build/release/Calc_TR48/calc_tr48 "$@"
