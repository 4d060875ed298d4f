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

# Waits, for at most tries tenths of a second, until the command succeeds.
until_true() {
    local tries=$1
    shift
    for _ in $(seq 1 "$tries"); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended ($*)"
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
shows() { [ -n "$(shown "$1")" ]; }

# A start on a busy machine may take long.
until_true 1200 shows '^Sorla$' || fail "the frame did not show"
# The frame: the largest shown window of that title.
largest_frame() {
    for id in $(xdotool search --onlyvisible --name '^Sorla$'); do
        echo "$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w * h}') $id"
    done | sort -n | tail -1 | cut -d' ' -f2
}
# A window just mapped may not be managed yet, and then the activation is
# refused at once: ask again until the frame is the active window.
activate_frame() {
    frame=$(largest_frame)
    [ -n "$frame" ] && timeout 3 xdotool windowactivate --sync "$frame" 2>/dev/null \
        && [ "$(xdotool getactivewindow 2>/dev/null)" = "$frame" ]
}
until_true 20 activate_frame || fail "the frame could not be made active (active: $(xdotool getactivewindow getwindowname 2>/dev/null))"
xdotool key F9
until_true 300 shows '^Scripts' || fail "F9 showed no Scripts window"
window=$(shown '^Scripts')

# The window's rectangle on the screen, as the server has it.
place() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                   /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
# What the screen shows there: the share of black pixels and of white ones.
looks() {
    /usr/bin/python3 - "$screen" $(place) <<'EOF'
import struct, sys
path, x0, y0, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
head = struct.unpack('>25I', data[:100])
size, bpp, bpl, colours = head[0], head[11], head[12], head[19]
start = size + colours * 12
step = bpp // 8
black = white = seen = 0
for y in range(y0, y0 + h, 2):
    row = start + y * bpl
    for x in range(x0, x0 + w, 2):
        at = row + x * step
        pixel = data[at:at + 3]
        seen += 1
        black += pixel == b'\0\0\0'
        white += pixel == b'\xff\xff\xff'
print(black / seen, white / seen)
EOF
}
drawn() {
    read -r black white < <(looks)
    # Drawn: no black area, and the setup page's white ground shows.
    awk -v b="$black" -v w="$white" 'BEGIN { exit !(b < 0.05 && w > 0.2) }'
}
until_true 300 drawn || fail "the screen shows the Scripts window undrawn (black, white: $(looks))"

kill -TERM "$pid"
program_ended
[ "$status" = 0 ] || fail "exit status $status"
echo "Scripts window drawn: ok"
