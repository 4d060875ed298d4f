#!/usr/bin/env bash
# Imports a data file of 2,000 messages (written by Ingestor's test writer) with
# the ingestor program, unattended, into an empty folder, against readpst -r
# extracting the same file. Prints both times and the ratio from one run.
# Usage: bench/pst.sh [build-folder] [count]
set -euo pipefail
build=${1:-build}
count=${2:-2000}
program=$build/app/ingestor
[ -x "$program" ] || { echo "build the ingestor target first ($program missing)"; exit 1; }
command -v readpst >/dev/null || { echo "readpst missing (pst-utils)"; exit 1; }
here=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/plan.json" "$count" <<'PY'
import json, sys
count = int(sys.argv[2])
def message(i):
    return {"subject": "Generated message %d" % i, "body": ("Line %d of a generated body\r\n" % i) * 20,
            "sender": "Sender %d" % (i % 97), "sender_email": "sender%d@example.org" % (i % 97),
            "recipients": [["Reader", "reader@example.org", 1]], "time": 45000 + i / 1000.0}
# A hundred messages a folder: a folder's table lives in one block.
folders = [{"name": "Folder %02d" % f, "messages": [message(i) for i in range(f, count, 20)]} for f in range(20)]
json.dump({"folders": folders}, open(sys.argv[1], "w"))
PY
/usr/bin/python3 "$here/ingestor/tests/pst/pstwriter.py" "$work/bench.pst" "Bench" "$work/plan.json"
mkdir -p "$work/mail" "$work/readpst" "$work/home"

start=$(date +%s.%N)
XDG_CONFIG_HOME=$work/home XDG_STATE_HOME=$work/home XDG_DATA_HOME=$work/home QT_QPA_PLATFORM=offscreen \
    "$program" /messagesto "$work/mail" /outlookfile "$work/bench.pst"
ours=$(echo "$(date +%s.%N) - $start" | bc -l)

start=$(date +%s.%N)
readpst -q -r -o "$work/readpst" "$work/bench.pst"
peer=$(echo "$(date +%s.%N) - $start" | bc -l)

stored=$(cat "$work"/mail/*.mbx | grep -c '^From ???@???' || true)
printf 'ingestor  %8.2f s  (%d messages stored; includes the 1 s start delay of the progress page)\n' "$ours" "$stored"
printf 'readpst   %8.2f s  readpst -r\n' "$peer"
printf 'ours/peer %8.2f\n' "$(echo "$ours / $peer" | bc -l)"
