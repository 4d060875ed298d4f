#!/bin/sh
# Runs a command inside its own session bus with a secret service:
#   keyring_session.sh unlocked|locked COMMAND...
# "locked" starts the service without unlocking it; with no display its
# unlock prompt fails, as when the user refuses it.
mode=$1
shift
if [ "$mode" = unlocked ]; then
    start='echo -n unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1'
else
    start='gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1'
fi
exec dbus-run-session -- sh -c "$start; "'exec "$@"' sh "$@"
