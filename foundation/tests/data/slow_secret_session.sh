#!/bin/sh
# Runs a command inside its own session bus whose secret service answers its
# prompts as slow_secret_service.py is told:
#   slow_secret_session.sh LOG ANSWER... -- COMMAND...
here=$(dirname "$0")
log=$1
shift
answers=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    answers="$answers $1"
    shift
done
shift
exec dbus-run-session -- sh -c '/usr/bin/python3 "$0" "$1"'"$answers"' &
until grep -q ready "$1" 2>/dev/null; do sleep 0.05; done
shift
exec "$@"' "$here/slow_secret_service.py" "$log" "$@"
