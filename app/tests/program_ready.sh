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

# program_ended: waits for the program started as $pid to end, sets $status
# to its exit status and clears $pid.
program_ended() {
    status=0
    wait "$pid" || status=$?
    pid=""
}

# program_catches_close_signals <pid> <program> <tries of 0.1 s>: true once the
# process is the program (not the subshell before its exec, whose EXIT trap
# catches the same signals) and catches SIGHUP and SIGTERM, which it does from
# its event loop on; false if it ends or the tries run out.
program_catches_close_signals() {
    local pid=$1 program mask
    program=$(readlink -f "$2")
    for _ in $(seq 1 "$3"); do
        kill -0 "$pid" 2>/dev/null || return 1
        if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ]; then
            mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
            [ -n "$mask" ] && (( (0x$mask & 0x4001) == 0x4001 )) && return 0
        fi
        sleep 0.1
    done
    return 1
}
