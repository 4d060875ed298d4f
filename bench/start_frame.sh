#!/bin/bash
# Start to frame shown: the program started headless on a data folder of 200
# mailboxes (20 messages each) until the frame first paints, timed by
# hyperfine; and the HTML engine must not have started unless an overview page
# is shown by then.
# Usage: bench/start_frame.sh [build folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
sorla="$build/app/sorla"
[ -x "$sorla" ] || { echo "build $sorla first"; exit 1; }
. "$root/tools/packages.sh"
sorla_install_packages hyperfine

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
export HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
unset XDG_DATA_HOME XDG_CONFIG_HOME

# One whole run first, so settings and indexes exist as after any earlier day.
"$sorla" /nosplash /startin "$data" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$mask" ] && (( (0x$mask & 0x4001) == 0x4001 )) && break
    sleep 0.1
done
sleep 1
kill -TERM "$pid"
wait "$pid" || true

# The engine check is reported, and the times are taken either way.
engine_ok=yes
report=$(SORLA_BENCH_FRAME_SHOWN=1 timeout 120 "$sorla" /nosplash /startin "$data" 2>/dev/null) || true
echo "$report"
case "$report" in
    *"overview page: no, html engine processes: 0"*|*"overview page: yes"*) ;;
    "") echo "FAIL: the frame never painted"; exit 1 ;;
    *) engine_ok=no; echo "the HTML engine started before any page was shown (its goal: not before)" ;;
esac

# Start to first paint, on the data folder above and on a fresh one (the
# first-run window must not stand before the frame); min/median/max of ten.
fresh="$home/fresh"
SORLA_BENCH_FRAME_SHOWN=1 hyperfine --warmup 2 --runs 10 --style basic --export-json "$home/times.json" \
    --prepare "rm -rf '$fresh'; mkdir -p '$fresh/Mail'" \
    -n "200 mailboxes" "timeout 120 $sorla /nosplash /startin $data" \
    -n "fresh data folder" "timeout 120 $sorla /nosplash /startin $fresh" > /dev/null
/usr/bin/python3 - "$home/times.json" "$engine_ok" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
missed = sys.argv[2] != "yes"
for r in results:
    times = sorted(r["times"])
    median = statistics.median(times)
    missed = missed or median > 1.0
    print("start to frame, %-18s %.3f/%.3f/%.3f s (min/median/max of %d; goal 1 s)"
          % (r["command"], times[0], median, times[-1], len(times)))
print("goal missed" if missed else "goal met")
PY
