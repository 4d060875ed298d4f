# Sourced by the scripts that start the program.
# program_home: a home of the program's own in $home, its runtime folder in
# $runtime; when the script ends, the program started as $pid is killed and
# the home removed.
program_home() {
    home=$(mktemp -d)
    runtime="$home/run"
    mkdir -m 700 "$runtime"
    pid=""
    trap end_program_home EXIT
}
end_program_home() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}

# until_state GUARD COMMAND...: asks COMMAND about every tenth of a second
# until it succeeds (true) or GUARD seconds have passed by the clock (false).
# On a busy machine each ask may itself take long, so tries are not counted.
until_state() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        (( SECONDS < deadline )) || return 1
        sleep 0.1
    done
}

# running <pid>: true while the process runs (a child that ended but is not
# yet reaped still answers kill -0).
running() {
    local state
    read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" && [ "$state" != Z ]
}

program_gone() { ! running "$pid"; }
# program_ended [GUARD]: waits at most GUARD seconds (30 unless told) for the
# program started as $pid to end, sets $status to its exit status and clears
# $pid. A program still running then is killed, and $status says so.
program_ended() {
    status=0
    if ! until_state "${1:-30}" program_gone; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        status="none: still running after ${1:-30} s, killed"
        pid=""
        return
    fi
    wait "$pid" || status=$?
    pid=""
}

# program_catches_close_signals <pid> <program> <guard in seconds>: true once
# the process is the program (not the subshell before its exec, whose EXIT
# trap catches the same signals) and catches SIGHUP and SIGTERM, which it does
# from its event loop on; false if it ends or the guard passes first.
program_catches_close_signals() {
    local program
    program=$(readlink -f "$2")
    until_state "$3" close_signals_caught_or_ended "$1" "$program" && running "$1"
}
close_signals_caught_or_ended() {
    local mask
    running "$1" || return 0
    [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$2" ] || return 1
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null)
    [ -n "$mask" ] && (( (0x$mask & 0x4001) == 0x4001 ))
}
