#!/usr/bin/env bash
# The machine's sleep reaches the running program through logind's signal on
# the system bus: the program subscribes to it, runs on through a sleep and a
# wake, and still closes with status 0 on SIGTERM. Without a system bus it
# runs and closes the same way. Runs on its own message bus, with logind's
# mock (python3-dbusmock) on it standing for the system bus.
set -u
sorla=$1
. "$(dirname "$0")/program_ready.sh"
if [ -z "${SORLA_POWER_SESSION:-}" ]; then
    exec dbus-run-session -- env SORLA_POWER_SESSION=1 "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
home=$(mktemp -d)
runtime="$home/run"
mkdir -m 700 "$runtime"
helpers=()
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    for p in "${helpers[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

exec 3< <(exec dbus-daemon --session --nofork --print-address=1 2>/dev/null)
helpers+=($!)
read -r -t 30 bus <&3 || fail "dbus-daemon did not start"

DBUS_SYSTEM_BUS_ADDRESS=$bus /usr/bin/python3 -m dbusmock --system --template logind >/dev/null 2>"$home/mock.err" &
helpers+=($!)
mock_owns_name() {
    gdbus call --address "$bus" -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner org.freedesktop.login1 2>/dev/null | grep -q true
}
until_state 30 mock_owns_name || fail "logind's mock did not start ($(cat "$home/mock.err"))"
dbus-monitor --address "$bus" "type='method_call',interface='org.freedesktop.DBus',member='AddMatch'" \
    >"$home/monitor.log" 2>/dev/null &
helpers+=($!)
# The monitor listens once it shows a call of our own.
monitor_listens() {
    gdbus call --address "$bus" -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.AddMatch "type='signal',member='MonitorListens'" >/dev/null 2>&1
    grep -q "MonitorListens" "$home/monitor.log"
}
until_state 30 monitor_listens || fail "dbus-monitor did not start"

emit() {
    gdbus call --address "$bus" -d org.freedesktop.login1 -o /org/freedesktop/login1 \
        -m org.freedesktop.DBus.Mock.EmitSignal org.freedesktop.login1.Manager PrepareForSleep b "[<$1>]" \
        >/dev/null || fail "the mock did not send PrepareForSleep $1"
}

# Starts the program on that system bus and waits until its event loop runs.
start() {
    (cd "$home" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        DBUS_SYSTEM_BUS_ADDRESS="$1" "$sorla" /nosplash 2>"$home/err") &
    pid=$!
    # A start on a busy machine may take long.
    program_catches_close_signals "$pid" "$sorla" 30 && return
    fail "the program never reached its event loop ($(cat "$home/err"))"
}

close() {
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended by itself ($(cat "$home/err"))"
    kill -TERM "$pid"
    program_ended
    [ "$status" = 0 ] || fail "$1: exit status $status ($(cat "$home/err"))"
}

start "$bus"
until_state 30 grep -q "PrepareForSleep" "$home/monitor.log" || fail "the program did not subscribe to PrepareForSleep"
# Nothing the program answers marks a signal taken: each gets a moment before the next.
emit true
sleep 0.5
emit false
sleep 0.5
close "sleep and wake"

start "unix:path=$home/no-such-bus"
close "no system bus"

echo "power events: ok"
