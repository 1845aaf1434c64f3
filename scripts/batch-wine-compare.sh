#!/usr/bin/env bash
# Compares the batch mode of a Linux build and of a Windows build run under Wine, byte for byte:
# thousands of generated sessions through batch_replay (many sessions in one process), then a
# handful through the programs themselves and their standard streams (output, error, exit status).
#
#   scripts/batch-wine-compare.sh <linux-build-dir> <windows-build-dir> [sessions] [seed]
#
# Wine must be there: a comparison that cannot run fails.
set -euo pipefail

linux=$(cd "${1:?Linux build folder}" && pwd)
windows=$(cd "${2:?Windows build folder}" && pwd)
sessions=${3:-3200}
seed=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v wine >/dev/null; then
    echo "batch-wine-compare: wine is missing (scripts/deps.sh --test installs it)" >&2
    exit 1
fi
for f in "$linux/tests/unit/batch/batch_replay" "$windows/tests/unit/batch/batch_replay.exe" \
    "$linux/Calc_TR48/calc_tr48" "$windows/Calc_TR48/calc_tr48.exe"; do
    if [ ! -x "$f" ] && [ ! -f "$f" ]; then
        echo "batch-wine-compare: $f is missing: build both folders first" >&2
        exit 1
    fi
done
export WINEDEBUG=-all

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

python3 "$here/batch-sequences.py" "$sessions" "$seed" >"$work/records"
"$linux/tests/unit/batch/batch_replay" "$work/records" >"$work/linux.out"
"$here/wine-run.sh" "$windows/tests/unit/batch/batch_replay.exe" "$work/records" >"$work/windows.out"
records=$(grep -c '^#[0-9]* exit ' "$work/linux.out" || true)
if [ "$records" -lt "$sessions" ]; then
    echo "batch-wine-compare: only $records of $sessions sessions ran on Linux" >&2
    status=1
fi
if cmp -s "$work/linux.out" "$work/windows.out"; then
    echo "batch_replay: $records sessions, $(wc -c <"$work/linux.out") bytes of output, identical"
else
    echo "batch_replay: the outputs differ:"
    cmp "$work/linux.out" "$work/windows.out" || true
    diff <(tr -d '\000' <"$work/linux.out") <(tr -d '\000' <"$work/windows.out") | head -20 || true
    status=1
fi

# The programs themselves, their standard streams in binary mode: every session of a short run.
python3 "$here/batch-sequences.py" 12 "$seed" >"$work/few"
python3 - "$work/few" "$work" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
at = n = 0
while at < len(data):
    nl = data.index(b"\n", at)
    size = int(data[at:nl])
    open("%s/session%d.in" % (sys.argv[2], n), "wb").write(data[nl + 1:nl + 1 + size])
    at = nl + 1 + size
    n += 1
PY
ran=0
for input in "$work"/session*.in; do
    name=$(basename "$input" .in)
    set +e
    (cd "$work" && "$linux/Calc_TR48/calc_tr48" --batch <"$input" >"$name.linux.out" 2>"$name.linux.err")
    echo $? >"$work/$name.linux.rc"
    (cd "$work" && "$here/wine-run.sh" "$windows/Calc_TR48/calc_tr48.exe" --batch <"$input" >"$name.windows.out" 2>"$name.windows.err")
    echo $? >"$work/$name.windows.rc"
    set -e
    for part in out err rc; do
        if ! cmp -s "$work/$name.linux.$part" "$work/$name.windows.$part"; then
            echo "calc_tr48 --batch, $name: the $part differs"
            cmp "$work/$name.linux.$part" "$work/$name.windows.$part" || true
            status=1
        fi
    done
    ran=$((ran + 1))
done
echo "calc_tr48 --batch: $ran sessions through the programs' standard streams compared"

if [ "$status" = 0 ]; then
    echo "identical"
else
    echo "DIFFERENT"
fi
exit "$status"
