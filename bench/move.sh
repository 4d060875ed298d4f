#!/bin/bash
# The controller's "Move" of 10 000 selected messages (about 100 MB), 1 000 of
# them linked from New Mail, from one folder to another (indexes saved), beside
# python3 mailbox adding every message to the target and removing it from the
# source. Best of three, warm cache; prints both times and ours/python3.
# Usage: bench/move.sh [build folder] [messages] [links]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
count=${2:-10000}
links=${3:-1000}
tool="$build/bench/move_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/source.mbx" "$count" <<'PY'
import random, sys
path, count = sys.argv[1], int(sys.argv[2])
random.seed(7)
words = [w.encode() for w in "move mailbox folder message index quick brown fox report".split()]
with open(path, "wb") as mbx:
    for n in range(count):
        lines, size, target = [], 0, random.randint(5000, 15000)
        while size < target:
            line = b" ".join(random.choice(words) for _ in range(random.randint(6, 14)))
            lines.append(line)
            size += len(line) + 2
        mbx.write(b"From s@example.org Mon, 2 Mar 2026 10:00:00 +0100\r\n"
                  b"From: Sender <s%d@example.org>\r\nTo: <r@example.org>\r\nSubject: Move %d\r\n"
                  b"Date: Mon, 2 Mar 2026 10:00:00 +0100\r\nMessage-ID: <m%d@example.org>\r\n\r\n" % (n, n, n)
                  + b"\r\n".join(lines) + b"\r\n")
PY
sed 's/\r$//' "$work/source.mbx" > "$work/peer.mbox"

min() { printf '%s\n' "$@" | sort -g | head -1; }
seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }

ours=(); theirs=()
for _ in 1 2 3; do
    rm -rf "$work/home"
    mkdir -p "$work/home/data/Sorla/Mail"
    cp "$work/source.mbx" "$work/home/data/Sorla/Mail/Source.mbx"
    ours+=("$("$tool" "$work/home" "$links")")

    cp "$work/peer.mbox" "$work/peer_source.mbox"
    rm -f "$work/peer_target.mbox"
    theirs+=("$(seconds /usr/bin/python3 - "$work/peer_source.mbox" "$work/peer_target.mbox" <<'PY'
import mailbox, sys
source, target = mailbox.mbox(sys.argv[1]), mailbox.mbox(sys.argv[2])
source.lock(); target.lock()
for key in list(source.keys()):
    target.add(source[key])
    source.remove(key)
target.flush(); source.flush(); source.unlock(); target.unlock()
PY
)")
done

o=$(min "${ours[@]}"); t=$(min "${theirs[@]}")
printf 'move %d messages (%d linked from New Mail), best of three:\n' "$count" "$links"
printf '  MoveSelected %8.3f s  python3 mailbox %8.3f s  ratio %.3f\n' "$o" "$t" "$(echo "$o / $t" | bc -l)"
