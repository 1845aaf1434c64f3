#!/usr/bin/env bash
# Installs the build into a staging prefix and checks the installed copy: every file in its place,
# the desktop entry and the metainfo valid (when the validators are installed), and the program run
# from the read-only prefix by another user (uid 65534 when we are root) keeping its settings and
# log in that user's XDG folders, and finding its memory there at the next start.
#   check-install.sh BUILD_DIR
set -uo pipefail

build=${1:?usage: check-install.sh BUILD_DIR}
work=$(mktemp -d /tmp/calc-install.XXXXXX)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
fail() {
    echo "check-install: $*" >&2
    exit 1
}

prefix="$work/prefix/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# Stripped: no symbol table left in the program or the module.
for binary in bin/calc_tr48 lib/calc_tr48/libcalc_sound.so; do
    [ -f "$prefix/$binary" ] || continue
    if readelf -S "$prefix/$binary" | grep -q -E '\.symtab|\.debug_'; then
        fail "$binary was installed with its symbol table"
    fi
done

id=io.github.calc_tr48.Calc_TR48
expected=(
    bin/calc_tr48
    lib/calc_tr48/libcalc_sound.so
    share/calc_tr48/Sys/Sound/Button1.wav
    "share/calc_tr48/Help/Примеры вычислений.txt"
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/calc_tr48.svg
    share/man/man1/calc_tr48.1.gz
    share/doc/calc-tr48/LICENSE
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/calc_tr48.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "missing or empty: $file"
done
[ -x "$prefix/bin/calc_tr48" ] || fail "the program is not executable"
# Each PNG has the size its folder names (the width and height in the IHDR chunk).
for size in 16 48 256; do
    dims=$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/calc_tr48.png" | tr -s ' ')
    want=$(printf ' 0 0 %d %d 0 0 %d %d' $((size / 256)) $((size % 256)) $((size / 256)) $((size % 256)))
    [ "$dims" = "$want" ] || fail "the ${size}px icon has the wrong size: $dims"
done
grep -q "^Copyright (c) 2026 Calc_TR48 developers$" "$prefix/share/doc/calc-tr48/LICENSE" || fail "licence text"
desktop="$prefix/share/applications/$id.desktop"
for line in "Categories=Utility;Calculator;" "StartupWMClass=Calc_TR48" "Name[ru]=" "Comment[ru]=" "GenericName[ru]=" \
    "Keywords=" "Exec=calc_tr48"; do
    grep -qF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    echo "check-install: desktop-file-validate not installed, not run"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
        { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
else
    echo "check-install: appstreamcli not installed, not run"
fi
zcat "$prefix/share/man/man1/calc_tr48.1.gz" | grep -q '^\.SH FILES' || fail "the man page has no FILES section"

# The installed program answers from the staging prefix, relocated.
version=$("$prefix/bin/calc_tr48" --version) || fail "--version from the installed copy"
[[ "$version" == "calc_tr48 "* ]] || fail "--version said: $version"

# The read-only installed copy, run by someone who may not write it.
chmod -R a-w "$work/prefix"
home="$work/home"
runtime="$work/runtime"
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$home" "$runtime"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
config="$home/.config/Calc_TR48"
state="$home/.local/state/Calc_TR48"

# One start: waits for the settings file's first write, then asks the program to end as a logout
# does (it saves on the way out) and waits for it.
run_once() {
    local before=$1
    (cd / && exec "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
        PATH=/usr/bin:/bin "$prefix/bin/calc_tr48" >"$work/out.log" 2>&1) &
    program_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [ -f "$config/sys.ini" ] && [ "$(stat -c %Y.%s "$config/sys.ini")" != "$before" ] && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$program_pid" 2>/dev/null
    wait "$program_pid"
    local status=$?
    program_pid=""
    [ $status -eq 0 ] || { cat "$work/out.log" >&2; fail "the installed copy ended with status $status"; }
}

run_once none
[ -f "$config/sys.ini" ] || fail "no sys.ini under \$XDG_CONFIG_HOME's fallback"
[ -f "$state/log.txt" ] || fail "no log.txt under \$XDG_STATE_HOME's fallback"
for folder in "$config" "$state"; do
    [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not private: $(stat -c %a "$folder")"
done
grep -qi "error\|ошибк" "$work/out.log" && fail "the start reported an error: $(cat "$work/out.log")"

# The memory the user left is found at the next start (and saved again from there).
sed -i 's/^RM=.*\r$/RM=+12.5\r/' "$config/sys.ini"
grep -q "^RM=+12.5" "$config/sys.ini" || fail "could not set the memory for the second start"
run_once "$(stat -c %Y.%s "$config/sys.ini")"
grep -q "^RM=+12.5" "$config/sys.ini" || fail "the second start lost the memory: $(grep ^RM= "$config/sys.ini")"

[ -z "$(find "$work/prefix" -newer "$work/install.log" -print -quit)" ] || fail "the program wrote into its prefix"
echo "check-install: all installed files in place; the read-only copy keeps its files per user"
