#!/usr/bin/env bash
# A termination signal closes the running program as a logout does: SIGTERM
# to a headless first start ends it with status 0 after the saves of the
# close ("sorla.ini" and "position.ini" written); SIGHUP to a second run too.
set -u
sorla=$1
. "$(dirname "$0")/program_ready.sh"
program_home
fail() { echo "FAIL: $*" >&2; exit 1; }
start() { cd "$home" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" "$@"; }
data="$home/.local/share/Sorla"

close_with() {
    local signal=$1
    (start "$sorla" /nosplash 2>"$home/$signal.err") &
    pid=$!
    # A start on a busy machine may take long; the signal waits for the loop.
    local caught=""
    program_catches_close_signals "$pid" "$sorla" 40 && caught=1
    kill -0 "$pid" 2>/dev/null || fail "$signal: the program ended by itself ($(cat "$home/$signal.err"))"
    [ -n "$caught" ] || fail "$signal: the program never came to catch the signal"
    kill -"$signal" "$pid"
    program_ended
    [ "$status" = 0 ] || fail "$signal: exit status $status ($(cat "$home/$signal.err"))"
}

close_with TERM
for f in sorla.ini position.ini; do
    [ -f "$data/$f" ] || fail "TERM: $f not written"
done
rm -f "$data/sorla.ini" "$data/position.ini"
close_with HUP
for f in sorla.ini position.ini; do
    [ -f "$data/$f" ] || fail "HUP: $f not written"
done
echo "signal close: ok"
