#!/usr/bin/env bash
# Screenshots of the face in every size and form, and of the open pop-up menu, for docs/.
#   scripts/x-session.sh run -- scripts/screenshots.sh PROGRAM_FOLDER OUT_FOLDER
# PROGRAM_FOLDER is a built program folder (build/release/Calc_TR48); it is copied, never changed.
# Needs a display (the x-session) and ImageMagick's import.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 PROGRAM_FOLDER OUT_FOLDER" >&2; exit 2; }
src=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/calc-shots.XXXXXX)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
copy_program_folder "$src" "$work"
export CALC_NO_MESSAGE_BOXES=1 XDG_RUNTIME_DIR="$work/runtime"

window_id() { # the calculator's window, once mapped
    wait_for 30 sh -c "xdotool search --onlyvisible --name '^Calc_TR48\$' | grep -q ." || return 1
    xdotool search --onlyvisible --name '^Calc_TR48$' | head -1
}

start() { # start SIZE NOKEYBOARD ONLYDISPLAY [SCALE]
    local s
    {
        echo "[Settings]"
        for s in 1 2 3 4; do echo "Size$s=$([ "$s" = "$1" ] && echo 1 || echo 0)"; done
        echo "NoKeyboard=$2"
        echo "OnlyDisplay=$3"
        echo "ShowBtnF=1"
        echo "Position=1"
        echo "PositionLeft=40"
        echo "PositionTop=$([ "$1" = 4 ] || [ -n "${4:-}" ] && echo 0 || echo 40)"
    } >"$work/Calc_TR48/Sys/sys.ini"
    if [ -n "${4:-}" ]; then
        QT_SCALE_FACTOR=$4 "$work/Calc_TR48/calc_tr48" &
    else
        "$work/Calc_TR48/calc_tr48" &
    fi
    pid=$!
    window_id >/dev/null
    sleep 0.5
}

stop() {
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    pid=
}

# The window over a mid-grey desktop, cut to its own rectangle plus a margin.
shoot() { # shoot FILE
    local id geo
    id=$(window_id)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 16))+$((X - 8))+$((Y - 8))" +repage "$1"
}

xsetroot -solid '#6d7f8f' 2>/dev/null || true
for size in 1 2 3 4; do
    for form in full nokeyboard indicator; do
        case $form in
        full) start "$size" 0 0 ;;
        nokeyboard) start "$size" 1 0 ;;
        indicator) start "$size" 0 1 ;;
        esac
        shoot "$out/face-size$size-$form.png"
        stop
    done
done

# The normal face on a screen with two device pixels to each window pixel.
start 2 0 0 2
shoot "$out/face-size2-full-2x.png"
stop

# The open menu over the normal face.
start 2 0 0
id=$(window_id)
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove $((X + 130)) $((Y + 300)) click 3
sleep 0.4
# The pointer on "Размер": the item under it lit and the sizes opened beside it.
xdotool mousemove $((X + 180)) $((Y + 365))
sleep 0.8
import -window root -crop "$((WIDTH + 420))x$((HEIGHT + 220))+$((X - 8))+$((Y - 8))" +repage "$out/menu.png"
stop
