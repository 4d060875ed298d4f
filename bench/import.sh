#!/usr/bin/env bash
# Mailbox import against python3's mailbox module, from one run (warm cache,
# best of three):
#  - a seeded mbox of COUNT messages imported whole (mode 0) and message by
#    message (mode 2) into an empty data folder (the import writes the
#    folder's index), and the index read at the next load, against python3
#    mailbox.mbox reading every message of the source and adding it to a new
#    mbox (read, add, flush: the source's reading timed on both sides);
#  - message by message, COUNT/10 against COUNT messages (near 10: linear);
#  - ScanOE of a generated Outlook Express store of DBX_MB megabytes against
#    cat to /dev/null.
# Usage: bench/import.sh [build-folder] [count] [dbx-megabytes]
set -euo pipefail
build=${1:-build}
count=${2:-100000}
dbx_mb=${3:-500}
tool=$build/bench/import_tool
. "$(dirname "$0")/peer_bench.sh"
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seeded messages, each with a line beginning "From " in every tenth body.
generate_mbox() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
state = 12345
def rand():
    global state
    state = (state * 1103515245 + 12345) & 0x7FFFFFFF
    return state
with open(path, "wb") as out:
    for n in range(1, count + 1):
        lines = ["From sender%d@example.org Wed Mar 15 12:00:00 2023" % (n % 97),
                 "From: Sender %d <sender%d@example.org>" % (n % 97, n % 97),
                 "To: Reader <reader@example.org>", "Subject: Generated message %d" % n,
                 "Date: Wed, 15 Mar 2023 12:00:00 +0000", "Message-ID: <%d@example.org>" % n, ""]
        for _ in range(10 + rand() % 20):
            lines.append("".join(chr(97 + rand() % 26) for _ in range(30 + rand() % 50)))
        if n % 10 == 0:
            lines.append(">From the archive")
        lines.append("")
        out.write(("\n".join(lines) + "\n").encode())
PY
}

best() { sort -n | head -1; }

# ours MODE SOURCE: "import index messages", best import of three.
ours() {
    local runs=() r
    for r in 1 2 3; do
        rm -rf "$work/data"
        runs+=("$("$tool" mbox "$2" "$work/data" "$1")")
    done
    printf '%s\n' "${runs[@]}" | sort -n | head -1
}

peer() {
    /usr/bin/python3 - "$1" "$work/peer.mbox" <<'PY'
import mailbox, os, sys, time
times = []
for _ in range(3):
    if os.path.exists(sys.argv[2]):
        os.remove(sys.argv[2])
    # The source is read inside the timing, as our import reads it inside its own.
    start = time.perf_counter()
    source = mailbox.mbox(sys.argv[1], create=False)
    box = mailbox.mbox(sys.argv[2])
    for key in source.keys():
        box.add(source.get_bytes(key))
    box.flush()
    source.close()
    times.append(time.perf_counter() - start)
print("%.3f" % min(times))
PY
}

generate_mbox "$work/source.mbox" "$count"
generate_mbox "$work/tenth.mbox" $((count / 10))
cat "$work/source.mbox" > /dev/null

read -r whole_import whole_index whole_count <<<"$(ours 0 "$work/source.mbox")"
read -r each_import each_index each_count <<<"$(ours 2 "$work/source.mbox")"
read -r tenth_import _ _ <<<"$(ours 2 "$work/tenth.mbox")"
python=$(peer "$work/source.mbox")
ratio() { echo "$1 / $2" | bc -l; }

printf 'whole file      %8.2f s import  %6.2f s index  (%d messages)\n' "$whole_import" "$whole_index" "$whole_count"
printf 'one by one      %8.2f s import  %6.2f s index  (%d messages)\n' "$each_import" "$each_index" "$each_count"
printf 'python3         %8.2f s  mailbox.mbox read + add + flush\n' "$python"
printf 'ours/peer       %8.2f whole file, %.2f with index\n' "$(ratio "$whole_import" "$python")" \
    "$(ratio "$(echo "$whole_import + $whole_index" | bc -l)" "$python")"
printf 'ours/peer       %8.2f one by one, %.2f with index\n' "$(ratio "$each_import" "$python")" \
    "$(ratio "$(echo "$each_import + $each_index" | bc -l)" "$python")"
printf 'goal 1.0: whole file %s, with index %s; one by one %s, with index %s\n' \
    "$(bench_verdict "$whole_import" "$python" 1.0)" \
    "$(bench_verdict "$(echo "$whole_import + $whole_index" | bc -l)" "$python" 1.0)" \
    "$(bench_verdict "$each_import" "$python" 1.0)" \
    "$(bench_verdict "$(echo "$each_import + $each_index" | bc -l)" "$python" 1.0)"
printf 'one by one %d/%d  %8.2f (10 is linear)\n' "$count" $((count / 10)) "$(ratio "$each_import" "$tenth_import")"

# An Outlook Express store: folders.dbx and Inbox.dbx of about dbx_mb MB.
/usr/bin/python3 - "$work/oe" "$dbx_mb" <<'PY'
import os, struct, sys
folder, megabytes = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
HEADER = 0x200

def record(at, props):
    entries, area = b"", b""
    for pid, value in props:
        if pid >= 0x80:
            entries += struct.pack("<I", pid | (value << 8))
        else:
            entries += struct.pack("<I", pid | (len(area) << 8))
            area += value
    body = entries + area
    return struct.pack("<IIHBB", at, len(body), 0, len(props), 0) + body

def node(at, entries):
    head = struct.pack("<IIIIII", at, 0, 0, 0, len(entries) << 8, 0)
    return head + b"".join(struct.pack("<III", rec, 0, 0) for rec in entries)

def write_store(path, make):
    data = bytearray(HEADER)
    records = make(data)
    root = len(data)
    data += node(root, records)
    struct.pack_into("<I", data, 48, root)
    struct.pack_into("<I", data, 196, len(records))
    with open(path, "wb") as out:
        out.write(data)

def messages(data):
    records, n, state = [], 0, 7
    while len(data) < megabytes << 20 and len(records) < 0xFFFFFF:
        n += 1
        body = []
        for _ in range(20):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            body.append(("line %d of message %d " % (state % 1000, n)) * 3)
        text = ("From: a@example.org\r\nSubject: message %d\r\n\r\n%s\r\n" % (n, "\r\n".join(body))).encode()
        blocks = [text[i:i + 512] for i in range(0, len(text), 512)]
        first = len(data)
        for k, piece in enumerate(blocks):
            at = len(data)
            following = at + 528 if k + 1 < len(blocks) else 0
            data += struct.pack("<IIII", at, 0, len(piece), following) + piece.ljust(512, b"\0")
        at = len(data)
        data += record(at, [(0x80, n), (4, struct.pack("<I", first))])
        records.append(at)
    return records

def folders(data):
    at = len(data)
    data += record(at, [(0x80, 1), (2, b"Inbox\0"), (3, b"Inbox.dbx\0")])
    return [at]

write_store(os.path.join(folder, "Inbox.dbx"), messages)
write_store(os.path.join(folder, "folders.dbx"), folders)
PY
oe_runs=()
for r in 1 2 3; do
    rm -rf "$work/data"
    oe_runs+=("$("$tool" oe "$work/oe" "$work/data")")
done
read -r oe_time oe_count <<<"$(printf '%s\n' "${oe_runs[@]}" | sort -n | head -1)"
cat_time=$( { /usr/bin/time -f %e cat "$work/oe/Inbox.dbx" > /dev/null; } 2>&1 )
for r in 1 2; do
    t=$( { /usr/bin/time -f %e cat "$work/oe/Inbox.dbx" > /dev/null; } 2>&1 )
    cat_time=$(printf '%s\n%s\n' "$cat_time" "$t" | best)
done
size_mb=$(( $(stat -c %s "$work/oe/Inbox.dbx") >> 20 ))
printf 'ScanOE          %8.2f s  (%d MB, %d messages)\n' "$oe_time" "$size_mb" "$oe_count"
printf 'cat             %8.2f s  to /dev/null\n' "$cat_time"
printf 'ours/cat        %8.2f\n' "$(ratio "$oe_time" "$(echo "$cat_time + 0.001" | bc -l)")"
