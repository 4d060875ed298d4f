#!/bin/sh
# Runs a command inside its own session bus with an unlocked secret service.
exec dbus-run-session -- sh -c 'echo -n unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec "$@"' sh "$@"
