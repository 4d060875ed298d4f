#!/usr/bin/env bash
# Backup and restore of a data folder against the peers, from one run:
#  - a full backup (exchange's tree copy: temporary copy, rename, time kept)
#    against cp -a;
#  - an incremental backup after 1 % of the files changed against rsync -rt;
#  - a restore (staged beside the live folder, then swapped) against cp -a
#    over a live copy.
# The data folder: one mailbox of COUNT messages and SMALL small files
# (defaults: 100,000 messages, about 2 GB with the files, and 20,000 files).
# Usage: bench/backup.sh [build-folder] [count] [small-files]
set -euo pipefail
build=${1:-build}
count=${2:-100000}
small=${3:-20000}
tool=$build/bench/backup_tool
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }
command -v rsync >/dev/null || { echo "rsync is missing (apt-get install rsync)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data

/usr/bin/python3 - "$data" "$count" "$small" <<'PY'
import os, sys
data, count, small = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
os.makedirs(data + "/Mail", exist_ok=True)
state = 12345
def rand():
    global state
    state = (state * 1103515245 + 12345) & 0x7FFFFFFF
    return state
line = ("".join(chr(97 + i % 26) for i in range(76)) + "\r\n").encode()
with open(data + "/Mail/In.mbx", "wb") as out:
    for n in range(count):
        out.write(b"From sender@example.org Wed Mar 15 12:00:00 2023\r\nSubject: %d\r\n\r\n" % n)
        out.write(line * (150 + rand() % 50))
for n in range(small):
    folder = "%s/Address/%03d" % (data, n % 200)
    os.makedirs(folder, exist_ok=True)
    with open("%s/f%d.txt" % (folder, n), "wb") as out:
        out.write(b"x" * (200 + rand() % 2000))
PY
size=$(du -sh "$data" | cut -f1)

secs() { local s e; s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N); awk -v a="$s" -v b="$e" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
drop() { sync; }

drop; ours_full=$("$tool" backup "$data" "$work/ours")
drop; peer_full=$(secs cp -a "$data" "$work/peer")
drop; rsync -rt "$data/" "$work/rsync/"

# 1 % of the small files changed (new content and time).
find "$data/Address" -name 'f*.txt' | awk 'NR % 100 == 0' | while read -r f; do echo changed >> "$f"; done
drop; ours_inc=$("$tool" backup "$data" "$work/ours")
drop; peer_inc=$(secs rsync -rt "$data/" "$work/rsync/")

cp -a "$data" "$work/live-ours"
cp -a "$data" "$work/live-peer"
drop; ours_restore=$("$tool" restore "$work/ours" "$work/live-ours")
drop; peer_restore=$(secs cp -a "$work/ours/." "$work/live-peer/")

echo "data folder: $size ($count messages, $small small files)"
printf 'full backup:        ours %6.2f s   cp -a    %6.2f s   ours/peer %s\n' "$ours_full" "$peer_full" "$(ratio "$ours_full" "$peer_full")"
printf 'incremental (1 %%):  ours %6.2f s   rsync -rt %6.2f s   ours/peer %s\n' "$ours_inc" "$peer_inc" "$(ratio "$ours_inc" "$peer_inc")"
printf 'restore:            ours %6.2f s   cp -a    %6.2f s   ours/peer %s\n' "$ours_restore" "$peer_restore" "$(ratio "$ours_restore" "$peer_restore")"
