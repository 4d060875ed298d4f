#!/usr/bin/env bash
# Imports 100,000 generated messages (seeded) from an in-memory Outlook folder
# into one mailbox with Ingestor's mail importer, against python3's
# mailbox.mbox adding the same messages, rendered beforehand, to a new mbox
# (add, flush). Prints both times and the ratio from one run.
# Usage: bench/ingestor.sh [build-folder] [count]
set -euo pipefail
build=${1:-build}
count=${2:-100000}
tool=$build/bench/ingestor_tool
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours=$("$tool" "$work" "$count")
peer=$(/usr/bin/python3 - "$work/peer.mbox" "$count" <<'PY'
import mailbox, sys, time

def body(n):
    # The same seeded lines the tool's items carry.
    state = (n * 2654435761 + 7) & 0xFFFFFFFF
    lines = []
    for _ in range(20):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        length = 40 + (state >> 8) % 80
        chars = []
        for _ in range(length):
            state = (state * 1103515245 + 12345) & 0xFFFFFFFF
            chars.append(chr(ord("a") + (state >> 16) % 26))
        lines.append("".join(chars))
    return "\r\n".join(lines) + "\r\n"

count = int(sys.argv[2])
texts = [("From: Sender %d <sender%d@example.org>\r\nTo: Reader <reader@example.org>\r\n"
          "Subject: Generated message %d\r\nDate: Wed, 15 Mar 2023 12:00:00 UTC\r\n"
          "Mime-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n%s"
          % (n % 97, n % 97, n, body(n))).encode() for n in range(1, count + 1)]
start = time.perf_counter()
box = mailbox.mbox(sys.argv[1])
for text in texts:
    box.add(text)
box.flush()
print("%.3f" % (time.perf_counter() - start))
PY
)
stored=$(grep -c '^From ' "$work/Outlook.mbx")
printf 'ingestor  %8.2f s  (%d messages stored)\n' "$ours" "$stored"
printf 'python3   %8.2f s  mailbox.mbox add + flush\n' "$peer"
printf 'ours/peer %8.2f\n' "$(echo "$ours / $peer" | bc -l)"
