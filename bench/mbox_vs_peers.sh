#!/bin/sh
# Counts the messages of a 512 MB mbox of 100 000 messages with our line
# stream, with formail and with python3's mailbox module, and prints each
# time and our time divided by theirs.
# Usage: bench/mbox_vs_peers.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
counter="$build/bench/MboxBench"
[ -x "$counter" ] || { echo "build $counter first (cmake -DSORLA_BENCH=ON)"; exit 1; }
command -v formail >/dev/null || { echo "formail (procmail) is needed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mbox="$work/big.mbox"

/usr/bin/python3 - "$mbox" <<'PY'
import sys
messages, size = 100000, 512 * 1024 * 1024
line = b"x" * 75 + b"\n"
with open(sys.argv[1], "wb") as f:
    for i in range(messages):
        head = b"From sender%d@example.org Mon Jan  1 00:00:00 2024\nSubject: message %d\n\n" % (i, i)
        room = size // messages - len(head) - 1
        body = line * (room // len(line)) + b"y" * (room % len(line) - 1) + b"\n"
        f.write(head + body + b"\n")
PY

seconds() { /usr/bin/python3 -c 'import time; print(time.monotonic())'; }
run() { # label, command...
    label=$1; shift
    start=$(seconds)
    count=$("$@")
    end=$(seconds)
    elapsed=$(/usr/bin/python3 -c "print(round($end - $start, 3))")
    echo "$label: $count messages in $elapsed s" >&2
    echo "$elapsed"
}

ours=$(run "TFileLineStream" "$counter" --count "$mbox")
theirs_formail=$(run "formail -ds" sh -c "formail -ds < '$mbox' | grep -c '^From '")
theirs_python=$(run "python3 mailbox" /usr/bin/python3 -c "import mailbox, sys; print(len(mailbox.mbox(sys.argv[1], create=False)))" "$mbox")

/usr/bin/python3 -c "
ours, formail, python = $ours, $theirs_formail, $theirs_python
print('ours / formail: %.2f' % (ours / formail))
print('ours / python3 mailbox: %.2f' % (ours / python))
"
