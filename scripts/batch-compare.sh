#!/usr/bin/env bash
# Runs two builds of the program on the same random batch-protocol lines and compares what they
# write (standard output, standard error, exit status) byte for byte. For changes that must not
# alter behaviour: build the old revision apart (e.g. `git archive <rev>` into a temporary folder,
# configured with -DCALC_BUILD_GUI=OFF -DCALC_BUILD_TESTS=OFF) and pass both executables.
#
#   scripts/batch-compare.sh <old-exe> <new-exe> [lines] [runs]
#
# Each run is one batch session fed `lines` lines from its own seed (1..runs).
set -euo pipefail

old=${1:?old executable}
new=${2:?new executable}
lines=${3:-10000}
runs=${4:-1}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for seed in $(seq 1 "$runs"); do
    python3 "$here/batch-lines.py" "$lines" "$seed" >"$work/in"
    set +e
    "$old" --batch <"$work/in" >"$work/old.out" 2>"$work/old.err"
    echo $? >"$work/old.rc"
    "$new" --batch <"$work/in" >"$work/new.out" 2>"$work/new.err"
    echo $? >"$work/new.rc"
    set -e
    for part in out err rc; do
        if ! cmp -s "$work/old.$part" "$work/new.$part"; then
            echo "seed $seed: the $part differs:"
            cmp "$work/old.$part" "$work/new.$part" || true
            status=1
        fi
    done
    printf 'seed %s: %s input lines, %s output lines (%s bytes), %s error lines, exit %s\n' "$seed" \
        "$(wc -l <"$work/in")" "$(wc -l <"$work/new.out")" "$(wc -c <"$work/new.out")" \
        "$(wc -l <"$work/new.err")" "$(cat "$work/new.rc")"
done
if [ "$status" = 0 ]; then
    echo "identical"
else
    echo "DIFFERENT"
fi
exit "$status"
