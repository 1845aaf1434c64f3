# The helpers the scripts share: sourced (". scripts/lib.sh"), never run on its own.
#   wait_for SECONDS COMMAND...      runs COMMAND until it succeeds; fails once SECONDS have passed
#   start_xvfb LOGFILE               a private Xvfb on a free display, answering; sets xvfb_pid and
#                                    exports DISPLAY (xvfb_pid is set even when it fails: stop it)
#   copy_program_folder FROM WORK    WORK/Calc_TR48, a copy of the program folder FROM without the
#                                    settings and log a run there may have left, and WORK/runtime,
#                                    a private runtime folder for its single-copy lock and socket
#   use_sanitizer_options            the options of the address, leak and undefined-behaviour
#                                    sanitizers: a finding stops the run

calc_scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

# Xvfb picks a free display itself and writes its number into the pipe once it listens.
start_xvfb() {
    local log=$1 displayfd display=""
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    read -r -t 30 -u "$displayfd" display || true
    exec {displayfd}<&-
    if [ -z "$display" ]; then
        cat "$log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$display"
    if ! wait_for 30 xdpyinfo; then
        cat "$log" >&2
        echo "Xvfb on $DISPLAY does not answer" >&2
        return 1
    fi
}

copy_program_folder() {
    local from=$1 work=$2
    cp -r "$from" "$work/Calc_TR48"
    rm -f "$work/Calc_TR48/Sys/sys.ini" "$work/Calc_TR48/Sys/log.txt"
    mkdir -m 0700 "$work/runtime"
}

use_sanitizer_options() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$calc_scripts_dir/lsan.supp:print_suppressions=0
}
