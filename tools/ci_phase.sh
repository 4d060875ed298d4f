# sorla_phase <name> <command>...: runs one phase of a build script. When
# SORLA_PHASE_LOG names a file (tools/ci_budget.sh sets it), appends a line
# "<name> <wall> <user> <sys>" in seconds, so a CI run can say where its time
# went. The command's own output is left as it is.
sorla_phase() {
    local name=$1
    shift
    if [ -z "${SORLA_PHASE_LOG:-}" ]; then
        "$@"
        return
    fi
    local TIMEFORMAT="$name %R %U %S"
    { time "$@" 2>&3; } 3>&2 2>>"$SORLA_PHASE_LOG"
}
