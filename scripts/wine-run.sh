#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests and the comparisons:
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
#
# Now and then Wine cannot start a new process at all: its loader fails to map the shared user
# data ("failed to map the shared user data: c0000018", a clash in the new address space) and the
# program never runs. Only that start is made again, up to three times; whatever the program itself
# does, fails or prints is passed on as it is, never retried.
set -uo pipefail

err=$(mktemp /tmp/calc-wine-run.XXXXXX)
trap 'rm -f "$err"' EXIT
for attempt in 1 2 3; do
    # Wine's own start-up lines and the program's standard error both reach ours; a copy is kept to
    # tell a start that failed.
    wine "$@" 2> >(tee "$err" >&2)
    status=$?
    wait # for tee
    if [ $status -ne 0 ] && grep -q "failed to map the shared user data" "$err" &&
        ! grep -qv -e "wine32 is missing" -e "multiarch needs" -e "dpkg --add-architecture" \
            -e "apt-get install wine32" -e "failed to map the shared user data" -e '^\s*$' "$err"; then
        echo "wine-run: Wine could not start $1 (attempt $attempt); starting it again" >&2
        continue
    fi
    exit $status
done
exit $status
