#!/usr/bin/env bash
# A second start hands its command to the running program: the first runs
# headless, "sorla /m a@example.org" ends with status 0 and the first opens a
# compose window for the address; "/forcestart" starts a full second one.
set -u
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
# Until the first holds the instance, a second start would become the first.
for _ in $(seq 1 100); do
    ls "$runtime"/sorla-* >/dev/null 2>&1 && break
    sleep 0.1
done
# Commands are dropped while the first one loads: ask until it answers.
for _ in $(seq 1 60); do
    run "$sorla" /m a@example.org 2>>"$home/second.err" || fail "second start: exit status $?"
    grep -q "(to a@example.org)" "$home/first.err" && break
    sleep 0.5
done
grep -q "(to a@example.org)" "$home/first.err" || fail "the first never took the command ($(cat "$home/first.err"))"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

(start "$sorla" /forcestart /nosplash 2>"$home/forced.err") &
forced=$!
sleep 3
kill -0 "$forced" 2>/dev/null || fail "/forcestart did not start a full instance ($(cat "$home/forced.err"))"
echo "second start: ok"
