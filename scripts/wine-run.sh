#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests and the comparisons:
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
#
# Now and then Wine cannot start a new process at all, and the program never runs: its loader fails
# to map the shared user data ("failed to map the shared user data: c0000018", a clash in the new
# address space), or, more rarely, the start ends at once having printed nothing at all. Only such a
# start is made again, up to three times: one that failed having written nothing on its standard
# output and nothing on its standard error but Wine's own start-up lines. Whatever a program that
# ran does, fails or prints is passed on as it is, never retried. The output is passed on once the
# program has ended (standard output first, then standard error).
set -uo pipefail

out=$(mktemp /tmp/calc-wine-run.XXXXXX)
err=$(mktemp /tmp/calc-wine-run.XXXXXX)
trap 'rm -f "$out" "$err"' EXIT

# Lines Wine prints by itself on this system, whether the program runs or not.
wines_own_lines() {
    grep -v -e "wine32 is missing" -e "multiarch needs" -e "dpkg --add-architecture" \
        -e "apt-get install wine32" -e "failed to map the shared user data" -e '^\s*$' "$1"
}

for attempt in 1 2 3; do
    wine "$@" >"$out" 2>"$err"
    status=$?
    if [ $status -ne 0 ] && [ ! -s "$out" ] && ! wines_own_lines "$err" >/dev/null && [ $attempt -lt 3 ]; then
        echo "wine-run: Wine could not start $1 (attempt $attempt, status $status); starting it again" >&2
        continue
    fi
    break
done
cat "$out"
cat "$err" >&2
exit $status
