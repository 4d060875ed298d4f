#!/usr/bin/env bash
# Runs a command on a screen of its own: Xvfb at 1600x1000 with the openbox
# window manager, as a user's desktop places and decorates windows.
#   under_x.sh COMMAND...
# With UNDER_X_SCREEN_DIR set, the server also keeps its screen in that
# folder as the file Xvfb_screen0 (XWD), which a road reads as it is shown.
set -u
if [ "${1:-}" != --inside ]; then
    screen_file=()
    [ -n "${UNDER_X_SCREEN_DIR:-}" ] && screen_file=(-fbdir "$UNDER_X_SCREEN_DIR")
    exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp ${screen_file[*]}" "$0" --inside "$@"
fi
shift
ready=$(mktemp -u)
openbox --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -f "$ready"' EXIT
# Its startup command runs once it manages the screen; the guard is by the
# clock, as on a busy machine each look may itself be slow.
deadline=$((SECONDS + 30))
until [ -e "$ready" ]; do
    kill -0 $wm 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
    (( SECONDS < deadline )) || { echo "openbox did not get ready in 30 s" >&2; exit 1; }
    sleep 0.05
done
"$@"
