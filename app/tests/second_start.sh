#!/usr/bin/env bash
# A second start hands its command to the running program: the first runs
# headless, "sorla /m a@example.org" ends with status 0 and the first opens a
# compose window for the address; "/forcestart" starts a full second one.
set -u
. "$(dirname "$0")/program_ready.sh"
sorla=$1
home=$(mktemp -d)
runtime="$home/run"
mkdir -m 700 "$runtime"
first=""
forced=""
cleanup() {
    [ -n "$first" ] && kill "$first" 2>/dev/null
    [ -n "$forced" ] && kill "$forced" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { (cd "$home" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" "$@"); }
# Started without a function around it, so that $! is the program itself.
start() { cd "$home" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" "$@"; }

(start "$sorla" /nosplash 2>"$home/first.err") &
first=$!
# Until the first holds the instance, a second start would become the first;
# once its event loop runs (it catches the close signals) it holds it.
program_catches_close_signals "$first" "$sorla" 40 || fail "the first did not start ($(cat "$home/first.err"))"
# Commands are dropped while the first one loads: ask until it answers.
handed_on() {
    run "$sorla" /m a@example.org 2>>"$home/second.err" || fail "second start: exit status $?"
    until_state 1 grep -q "(to a@example.org)" "$home/first.err"
}
until_state 30 handed_on || fail "the first never took the command ($(cat "$home/first.err"))"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

(start "$sorla" /forcestart /nosplash 2>"$home/forced.err") &
forced=$!
# A start that hands its command on ends before any event loop; a full one
# reaches its loop, from where it catches the close signals.
program_catches_close_signals "$forced" "$sorla" 40 \
    || fail "/forcestart did not start a full instance ($(cat "$home/forced.err"))"
echo "second start: ok"
