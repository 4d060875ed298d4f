#!/bin/bash
# Start to frame shown: the program started with "/startin" on a data folder
# of 200 mailboxes (20 messages each) and one account, until the frame first
# paints, timed by hyperfine, once offscreen and once on a screen of its own
# (Xvfb with openbox, as a user's desktop); and the HTML engine must not have
# started unless an overview page is shown by then. "/startin" counts only as
# the first argument, and the folders hold an account, so the first-run
# wizard does not stand before the frame on a screen. The default data
# folder must stay untouched: the runs timed the folders they name.
# Usage: bench/start_frame.sh [build folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
platform=${2:-}
sorla="$build/app/sorla"
[ -x "$sorla" ] || { echo "build $sorla first"; exit 1; }

if [ -z "$platform" ]; then
    . "$root/tools/packages.sh"
    sorla_install_packages hyperfine xvfb openbox
    results=$(mktemp)
    trap 'rm -f "$results"' EXIT
    "$0" "$build" offscreen | tee -a "$results"
    "$root/app/tests/under_x.sh" "$0" "$build" xcb | tee -a "$results"
    if [ "$(grep -c '^goal met' "$results")" = 2 ]; then echo "both: goal met"; else echo "both: goal missed"; fi
    exit 0
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
data="$home/data"
mkdir -p "$data/Mail" "$home/run"
chmod 700 "$home/run"
/usr/bin/python3 - "$data/Mail" <<'PY'
import os, sys
folder = sys.argv[1]
for box in range(200):
    with open(os.path.join(folder, "Folder%03d.mbx" % box), "wb") as mbx:
        for n in range(20):
            mbx.write(b"From s@example.org Mon, 2 Mar 2026 10:00:00 +0100\r\n"
                      b"From: Sender <s@example.org>\r\nTo: <r@example.org>\r\n"
                      b"Subject: Message %d of folder %d\r\nMessage-ID: <m%d.%d@example.org>\r\n\r\n"
                      b"Hello\r\n\r\n" % (n, box, n, box))
PY
# One account that checks nothing: without any, the first-run wizard opens.
printf '[Home]\r\nEmail=home@example.org\r\nPOPServer=127.0.0.1:9\r\nPOPUser=home\r\nMailbox=In\r\nCheckMail=0\r\nEnabled=1\r\n' \
    > "$home/accounts.ini"
cp "$home/accounts.ini" "$data/"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=$platform
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/sorla-bench-bus
unset XDG_DATA_HOME XDG_CONFIG_HOME
where=$([ "$platform" = xcb ] && echo "on a screen" || echo "offscreen")

# One whole run first, so settings and indexes exist as after any earlier day.
"$sorla" /startin "$data" /nosplash >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$mask" ] && (( (0x$mask & 0x4001) == 0x4001 )) && break
    sleep 0.1
done
sleep 1
kill -TERM "$pid"
wait "$pid" || true
[ -e "$data/sorla.ini" ] || { echo "FAIL ($where): the first run did not keep its settings in $data"; exit 1; }
# On a screen the question whether to be the default mailer waits for an
# answer: answered as a user who said not to ask again.
registry=$(find "$HOME" -name registry.ini | head -1)
[ -z "$registry" ] || sed -i 's/\\Mail\\Prompt=1\r\?$/\\Mail\\Prompt=0/' "$registry"

# The engine check is reported, and the times are taken either way.
engine_ok=yes
report=$(SORLA_BENCH_FRAME_SHOWN=1 timeout 120 "$sorla" /startin "$data" /nosplash 2>/dev/null) || true
echo "$where: $report"
case "$report" in
    *"overview page: no, html engine processes: 0"*|*"overview page: yes"*) ;;
    "") echo "FAIL ($where): the frame never painted"; exit 1 ;;
    *) engine_ok=no; echo "the HTML engine started before any page was shown (its goal: not before)" ;;
esac

# Start to first paint, on the data folder above and on a fresh one holding
# only the account; min/median/max of ten.
fresh="$home/fresh"
SORLA_BENCH_FRAME_SHOWN=1 hyperfine --warmup 2 --runs 10 --style basic --export-json "$home/times.json" \
    --prepare "rm -rf '$fresh'; mkdir -p '$fresh/Mail'; cp '$home/accounts.ini' '$fresh/'" \
    -n "200 mailboxes" "timeout 120 $sorla /startin $data /nosplash" \
    -n "fresh data folder" "timeout 120 $sorla /startin $fresh /nosplash" > /dev/null
# Each run used the folder it named: the default one holds no more than the
# instance lock.
if [ -n "$(find "$HOME/.local/share/Sorla" -mindepth 1 ! -name '.sorla-*.lock' 2>/dev/null)" ]; then
    echo "FAIL ($where): a run started in the default data folder"; exit 1
fi
/usr/bin/python3 - "$home/times.json" "$engine_ok" "$where" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
missed = sys.argv[2] != "yes"
for r in results:
    times = sorted(r["times"])
    median = statistics.median(times)
    missed = missed or median > 1.0
    print("start to frame %s, %-18s %.3f/%.3f/%.3f s (min/median/max of %d; goal 1 s)"
          % (sys.argv[3], r["command"], times[0], median, times[-1], len(times)))
print("goal missed" if missed else "goal met")
PY
