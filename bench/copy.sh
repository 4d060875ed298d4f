#!/bin/bash
# Copying 10 000 messages (about 100 MB) from one mailbox file to another and
# moving them back, beside python3 mailbox doing the same copy and removal and
# cp of the file (the physical limit). Best of three, warm cache; prints
# times and ratios ours/peer.
# Usage: bench/copy.sh [build folder] [messages]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
count=${2:-10000}
tool="$build/bench/copy_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/store"

/usr/bin/python3 - "$work/store/Source.mbx" "$count" <<'PY'
import random, sys
path, count = sys.argv[1], int(sys.argv[2])
random.seed(5)
words = [w.encode() for w in "copy move mailbox folder message index quick brown fox".split()]
with open(path, "wb") as mbx:
    for n in range(count):
        lines, size, target = [], 0, random.randint(5000, 15000)
        while size < target:
            line = b" ".join(random.choice(words) for _ in range(random.randint(6, 14)))
            lines.append(line)
            size += len(line) + 2
        mbx.write(b"From s@example.org Mon, 2 Mar 2026 10:00:00 +0100\r\n"
                  b"From: Sender <s%d@example.org>\r\nTo: <r@example.org>\r\nSubject: Copy %d\r\n"
                  b"Date: Mon, 2 Mar 2026 10:00:00 +0100\r\nMessage-ID: <c%d@example.org>\r\n\r\n" % (n, n, n)
                  + b"\r\n".join(lines) + b"\r\n")
PY
"$tool" index "$work/store" Source > /dev/null
cp "$work/store/Source.mbx" "$work/original.mbx"
cp "$work/store/Source.idb" "$work/original.idb"
sed 's/\r$//' "$work/original.mbx" > "$work/peer.mbox"
size=$(du -m "$work/original.mbx" | cut -f1)

fresh() {
    rm -f "$work"/store/Target.* "$work"/store/Source.*
    cp "$work/original.mbx" "$work/store/Source.mbx"
    cp "$work/original.idb" "$work/store/Source.idb"
}

min() { printf '%s\n' "$@" | sort -g | head -1; }
seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }

ours_copy=(); ours_move=(); py_copy=(); py_move=(); cp_times=()
for _ in 1 2 3; do
    fresh
    ours_copy+=("$("$tool" copy "$work/store" Source Target)")
    ours_move+=("$("$tool" move "$work/store" Target Source)")

    rm -f "$work/peer_target.mbox" "$work/peer_source.mbox"
    cp "$work/peer.mbox" "$work/peer_source.mbox"
    py_copy+=("$(seconds /usr/bin/python3 - "$work/peer_source.mbox" "$work/peer_target.mbox" <<'PY'
import mailbox, sys
source, target = mailbox.mbox(sys.argv[1]), mailbox.mbox(sys.argv[2])
target.lock()
for message in source:
    target.add(message)
target.flush(); target.unlock()
PY
)")
    py_move+=("$(seconds /usr/bin/python3 - "$work/peer_target.mbox" "$work/peer_source.mbox" <<'PY'
import mailbox, sys
source, target = mailbox.mbox(sys.argv[1]), mailbox.mbox(sys.argv[2])
source.lock(); target.lock()
for key in list(source.keys()):
    target.add(source[key])
    source.remove(key)
target.flush(); source.flush(); source.unlock(); target.unlock()
PY
)")
    rm -f "$work/copy.mbx"
    cp_times+=("$(seconds cp "$work/original.mbx" "$work/copy.mbx")")
done

oc=$(min "${ours_copy[@]}"); om=$(min "${ours_move[@]}")
pc=$(min "${py_copy[@]}"); pm=$(min "${py_move[@]}"); cpt=$(min "${cp_times[@]}")
printf 'copy %d messages (%d MB), best of three:\n' "$count" "$size"
printf '  copy  ours %8.3f s  python3 mailbox %8.3f s  ratio %.3f\n' "$oc" "$pc" "$(echo "$oc / $pc" | bc -l)"
printf '  move  ours %8.3f s  python3 mailbox %8.3f s  ratio %.3f\n' "$om" "$pm" "$(echo "$om / $pm" | bc -l)"
printf '  cp of the file %8.3f s   copy ours/cp %.2f\n' "$cpt" "$(echo "$oc / $cpt" | bc -l)"
