#!/usr/bin/env bash
# The program started as sorla.sh starts it (no test environment: the X
# platform, the web engine's own defaults) on Xvfb with openbox, over a data
# folder that is set up and holds a script: F9 opens the Scripts window, whose
# setup page is a web view and so makes the window compose through OpenGL, and
# the server's screen shows the window drawn, not black. The screen is read
# from the server's own copy of it (Xvfb -fbdir), not through a client grab.
#   scripts_window_x.sh SORLA
set -u
sorla=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [ "${2:-}" != --inside ]; then
    command -v xdotool >/dev/null && command -v xwininfo >/dev/null \
        || { echo "xdotool and xwininfo are not installed (test.sh installs them)"; exit 77; }
    screen=$(mktemp -d)
    trap 'rm -rf "$screen"' EXIT
    UNDER_X_SCREEN_DIR="$screen" "$here/under_x.sh" "$0" "$sorla" --inside "$screen"
    exit $?
fi
screen=$3/Xvfb_screen0
. "$here/program_ready.sh"
program_home
fail() {
    echo "FAIL: $*" >&2
    [ -n "${SORLA_TEST_ARTIFACTS:-}" ] && cp "$screen" "$SORLA_TEST_ARTIFACTS/scripts-window-screen.xwd"
    echo "--- program's output:" >&2
    tail -20 "$home/err" >&2
    exit 1
}

data="$home/.local/share/Sorla"
mkdir -p -m 700 "$data/Scripts" "$home/.config/sorla"
printf '[Home]\r\nEmail=ann@example.org\r\nPOPServer=127.0.0.1\r\n' >"$data/accounts.ini"
printf 'MessageBox "Hello there"\r\n' >"$data/Scripts/Hello.tav"
# A user who said "don't ask again" to the default-mailer question.
printf '[HKEY_CURRENT_USER]\nSoftware\\Tavo%%20Works%%20Inc\\Sorla\\Mail\\Prompt=0\n' >"$home/.config/sorla/registry.ini"

(cd "$home" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u QT_QPA_PLATFORM -u QTWEBENGINE_CHROMIUM_FLAGS \
    -u QTWEBENGINE_DISABLE_SANDBOX HOME="$home" XDG_RUNTIME_DIR="$runtime" "$sorla" 2>"$home/err") &
pid=$!
# Each stage says when it is reached, so an entry stopped from outside shows
# where it stood; each wait has a guard by the clock, and their sum stays well
# inside the entry's limit.
stage() { echo "${SECONDS} s: $*"; }
alive_and() {
    running "$pid" || fail "the program ended (waiting for: $*)"
    "$@"
}
until_true() {
    local guard=$1
    shift
    until_state "$guard" alive_and "$@"
}
# One ask of the X server, bounded: a busy server must not hold a stage past
# its guard. A search may also come back empty when a window it walks over
# goes away meanwhile, so each wait looks its windows up again on every ask.
ask() { timeout 10 "$@" 2>/dev/null; }
shown() { ask xdotool search --onlyvisible --name "$1" | head -1; }
# Every shown window with its title, and the active one, for a failure's account.
windows() {
    echo "shown windows:"
    for id in $(ask xdotool search --onlyvisible --name ''); do
        echo "  $id $(ask xdotool getwindowname "$id") $(ask xprop -id "$id" _NET_WM_WINDOW_TYPE | sed 's/.*= //')"
    done
    echo "active: $(ask xdotool getactivewindow getwindowname)"
}

# The frame: the shown window of that title that is a plain top-level one;
# the splash before it (frameless) and the help-on-the-fly box after it (a
# tool window) carry the same title.
frame() {
    local id
    for id in $(ask xdotool search --onlyvisible --name '^Sorla$'); do
        [ "$(ask xprop -id "$id" _NET_WM_WINDOW_TYPE)" = "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" ] \
            && { echo "$id"; return; }
    done
}
frame_shows() { [ -n "$(frame)" ]; }
# The key goes where the focus is: the frame must be the active window. Openbox
# also takes new windows into focus itself, so it may already be.
frame_active() {
    local id
    id=$(frame)
    [ -n "$id" ] || return 1
    [ "$(ask xdotool getactivewindow)" = "$id" ] && return 0
    ask xdotool windowactivate "$id"
    until_state 2 eval '[ "$(ask xdotool getactivewindow)" = "$id" ]'
}

stage "started the program"
# A start on a busy machine may take long.
until_true 60 frame_shows || fail "the frame did not show; $(windows)"
stage "the frame shows"
until_true 30 frame_active || fail "the frame could not be made active; $(windows)"
stage "the frame is active"
ask xdotool key F9
scripts_shows() { [ -n "$(shown '^Scripts')" ]; }
until_true 30 scripts_shows || fail "F9 showed no Scripts window; $(windows)"
stage "the Scripts window shows"

# The window's rectangle on the screen, as the server has it; nothing while
# no Scripts window shows.
place() {
    local window
    window=$(shown '^Scripts')
    [ -n "$window" ] || return 1
    ask xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                       /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w * h > 0) print x, y, w, h}'
}
# What the screen shows there: the share of black pixels and of white ones,
# over a grid of at most 64 by 64 points, so that each ask stays cheap.
looks() {
    local rectangle
    rectangle=$(place)
    [ -n "$rectangle" ] || { echo "no window"; return; }
    # shellcheck disable=SC2086
    /usr/bin/python3 - "$screen" $rectangle <<'EOF'
import struct, sys
path, x0, y0, w, h = sys.argv[1], *map(int, sys.argv[2:6])
with open(path, 'rb') as f:
    data = f.read()
head = struct.unpack('>25I', data[:100])
size, bpp, bpl, colours = head[0], head[11], head[12], head[19]
start = size + colours * 12
step = bpp // 8
black = white = seen = 0
for y in range(y0, y0 + h, max(1, h // 64)):
    row = start + y * bpl
    for x in range(x0, x0 + w, max(1, w // 64)):
        at = row + x * step
        pixel = data[at:at + 3]
        seen += 1
        black += pixel == b'\0\0\0'
        white += pixel == b'\xff\xff\xff'
print(black / seen, white / seen)
EOF
}
drawn() {
    local black white
    read -r black white < <(looks)
    # Drawn: no black area, and the setup page's white ground shows.
    [ "$black" != no ] && awk -v b="$black" -v w="$white" 'BEGIN { exit !(b < 0.05 && w > 0.2) }'
}
until_true 30 drawn || fail "the screen shows the Scripts window undrawn (black, white: $(looks)); $(windows)"
stage "the Scripts window is drawn"

kill -TERM "$pid"
program_ended 30
[ "$status" = 0 ] || fail "exit status $status"
echo "Scripts window drawn: ok"
