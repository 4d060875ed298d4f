#!/bin/bash
# The local store on 100 000 messages (about 1 GB), as one mailbox file and as
# a Maildir, warm cache, best of three; prints times and ours/peer for
#   open:     our index load vs neomutt opening the Maildir with a warm header cache
#   rebuild:  our index built from the mailbox file vs neomutt opening the mbox,
#             python3 mailbox.mbox reading every header, and cat of the file
#   compact:  our compaction with 60 % deleted vs python3 mailbox removing the
#             same messages and flushing, and cat of the file
# Usage: bench/store.sh [build folder] [messages]   (configure with -DSORLA_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
count=${2:-100000}
tool="$build/bench/store_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$root/tools/packages.sh"
sorla_install_packages neomutt bsdutils bc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/store" "$work/maildir/cur" "$work/maildir/new" "$work/maildir/tmp" "$work/cache"

# The same messages in our mailbox form (CR LF, "From " separators, blank-
# escaped body "From " lines) and one file each in the Maildir.
/usr/bin/python3 - "$work" "$count" <<'PY'
import os, random, sys
work, count = sys.argv[1], int(sys.argv[2])
random.seed(11)
words = [w.encode() for w in "the quick brown fox jumps over lazy dog mail folder index message".split()]
with open(os.path.join(work, "store", "Bench.mbx"), "wb") as mbx:
    for n in range(count):
        head = (b"From: Sender %d <s%d@example.org>\r\nTo: Reader <r@example.org>\r\n"
                b"Subject: Message number %d about things\r\nDate: Mon, 2 Mar 2026 10:%02d:00 +0100\r\n"
                b"Message-ID: <b%d@example.org>\r\nMIME-Version: 1.0\r\n"
                b"Content-Type: text/plain; charset=us-ascii\r\n" % (n % 97, n % 97, n, n % 60, n))
        lines = []
        size = 0
        target = random.randint(4000, 16000)
        while size < target:
            line = b" ".join(random.choice(words) for _ in range(random.randint(6, 14)))
            lines.append(line)
            size += len(line) + 2
        body = b"\r\n".join(lines) + b"\r\n"
        mbx.write(b"From s@example.org Mon, 2 Mar 2026 10:00:00 +0100\r\n" + head + b"\r\n" + body)
        with open(os.path.join(work, "maildir", "cur", "%d.%d.bench:2,S" % (1700000000 + n, n)), "wb") as f:
            f.write((head + b"\r\n" + body).replace(b"\r\n", b"\n"))
PY
cp "$work/store/Bench.mbx" "$work/original.mbx"
sed 's/\r$//' "$work/original.mbx" > "$work/peer.mbox"

cat > "$work/rc" <<EOF
set folder="$work"
set spoolfile="$work/maildir"
set header_cache="$work/cache/"
set sort=mailbox-order
set mbox_type=Maildir
set check_new=no
set mail_check_stats=no
set quit=yes
EOF

# Best wall time of three runs of a command, in seconds.
best() {
    local best_time=""
    for _ in 1 2 3; do
        local start end t
        start=$(date +%s.%N)
        "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
    done
    echo "$best_time"
}

# Best of three of the time store_tool measures itself (its set-up excluded);
# prepare runs before each try.
best_tool() {
    local prepare=$1
    shift
    local best_time=""
    for _ in 1 2 3; do
        $prepare
        local t
        t=$("$tool" "$@")
        if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
    done
    echo "$best_time"
}

report() {
    printf '%-9s ours %8.3f s   %-26s %8.3f s   ours/peer %6.2f\n' "$1" "$2" "$3" "$4" "$(echo "$2 / $4" | bc -l)"
}

# The copy is written out before the timed run: a gigabyte of dirty pages
# would otherwise be flushed while only our side is timed.
fresh_store() {
    rm -f "$work/store/"Bench.*
    cp "$work/original.mbx" "$work/store/Bench.mbx"
    sync "$work/store/Bench.mbx"
}
with_index() {
    fresh_store
    cp "$work/index.idb" "$work/store/Bench.idb"
    sync "$work/store/Bench.idb"
}

export TERM=${TERM:-xterm}
neomutt_open() {
    script -qec "neomutt -n -F '$work/rc' -R -f '$1' -e 'push <quit>'" /dev/null
}

cat "$work/original.mbx" > /dev/null
fresh_store
"$tool" rebuild "$work/store" Bench > /dev/null
cp "$work/store/Bench.idb" "$work/index.idb"
neomutt_open "$work/maildir" > /dev/null 2>&1 # fills the header cache

echo "store: $count messages, $(du -m "$work/original.mbx" | cut -f1) MB"
ours=$(best_tool with_index open "$work/store" Bench)
peer=$(best neomutt_open "$work/maildir")
report open "$ours" "neomutt Maildir (hcache)" "$peer"

ours=$(best_tool fresh_store rebuild "$work/store" Bench)
peer=$(best neomutt_open "$work/peer.mbox")
report rebuild "$ours" "neomutt mbox" "$peer"
peer=$(best /usr/bin/python3 -c 'import mailbox, sys
for m in mailbox.mbox(sys.argv[1]): m.items()' "$work/peer.mbox")
report rebuild "$ours" "python3 mailbox headers" "$peer"
peer=$(best sh -c "cat '$work/original.mbx' > /dev/null")
report rebuild "$ours" "cat" "$peer"

ours=$(best_tool with_index compact "$work/store" Bench)
peer_copy() { cp "$work/peer.mbox" "$work/peer-work.mbox"; }
peer_compact() {
    peer_copy
    local start end
    start=$(date +%s.%N)
    /usr/bin/python3 -c 'import mailbox, sys
box = mailbox.mbox(sys.argv[1])
keys = box.keys()
for i, k in enumerate(keys):
    if i % 5 < 3: box.remove(k)
box.flush()' "$work/peer-work.mbox"
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
peer=""
for _ in 1 2 3; do
    t=$(peer_compact)
    if [ -z "$peer" ] || [ "$(echo "$t < $peer" | bc -l)" = 1 ]; then peer=$t; fi
done
report compact "$ours" "python3 mailbox remove+flush" "$peer"
peer=$(best sh -c "cat '$work/original.mbx' > '$work/cat.out'")
report compact "$ours" "cat" "$peer"
