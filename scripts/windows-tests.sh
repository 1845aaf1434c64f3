#!/usr/bin/env bash
# The Windows side of the test command: cross-builds everything that needs no Qt with mingw-w64
# (warnings as errors), runs its tests under Wine, and compares the batch mode with the Linux
# build byte for byte.
#
#   scripts/windows-tests.sh [linux-build-dir]      (default: build/dev, already built)
#
# Wine runs in a private prefix under build/. Its daemons are started before anything else runs
# (they would otherwise start inside the build or ctest and keep their output pipes open, so that
# neither ever ends) and ended on the way out. Without mingw-w64 or Wine this fails: it never
# skips.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=${1:-build/dev}
missing=()
for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "windows-tests: missing ${missing[*]} (scripts/deps.sh --test installs them)" >&2
    exit 1
fi

export WINEPREFIX=$PWD/build/wineprefix
export WINEDEBUG=-all
# No installer dialogs for Wine's .NET and HTML engines, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
# A server left running by an interrupted earlier run goes first; then one server for the whole
# stage instead of one per program started.
wineserver -k 2>/dev/null || true
wineserver -w
# A server that is already up (it answers -p with a failure) serves just as well.
wineserver -p </dev/null >/dev/null 2>&1 || true
if ! wineboot --init </dev/null >/dev/null 2>&1; then
    echo "windows-tests: wineboot --init failed for $WINEPREFIX" >&2
    exit 1
fi

jobs=$(nproc)
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross -j "$jobs"
ctest --preset windows-cross -j "$jobs"
# The window calls of the Win32 back end need a display for Wine's windows: the private X session.
scripts/x-session.sh run -- ctest --preset windows-cross-window
scripts/batch-wine-compare.sh "$linux_build" build/windows-cross 3200
