#!/usr/bin/env bash
# Times our transfer coders against coreutils base64 and qprint on the same
# 64 MB files (warm cache, best of three) and prints MB/s and ours/peer.
# Usage: bench/codings_vs_peers.sh [build-folder]
set -euo pipefail
build=${1:-build}
tool=$build/bench/codings_tool
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }
for p in base64 qprint /usr/bin/python3; do command -v "$p" >/dev/null || { echo "$p is missing"; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=$((64 * 1024 * 1024))
head -c $size /dev/urandom > "$work/binary"
/usr/bin/python3 - "$work/text" $size <<'PY'
import random, sys
random.seed(7)
letters = b"abcdefghijklmnopqrstuvwxyz    \xe4\xf6\xfc\xe9\xe8=.,"
size = int(sys.argv[2])
out = bytearray()
while len(out) < size:
    out += bytes(random.choice(letters) for _ in range(random.randint(40, 119))) + b"\r\n"
open(sys.argv[1], "wb").write(out[:size])
PY
base64 -w 76 "$work/binary" > "$work/binary.b64"
qprint -e "$work/text" > "$work/text.qp"
cat "$work"/* > /dev/null # warm the cache

# Best wall time of three runs of a command, in seconds.
best() {
    local best_time=""
    for _ in 1 2 3; do
        local start end t
        start=$(date +%s.%N)
        "$@" || { echo "failed: $*" >&2; return 1; }
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; fi
    done
    echo "$best_time"
}

report() {
    local name=$1 ours=$2 peer=$3 peername=$4
    local mb=64
    printf '%-12s ours %8.1f MB/s   %-10s %8.1f MB/s   ours/peer %5.2f\n' "$name" \
        "$(echo "$mb / $ours" | bc -l)" "$peername" "$(echo "$mb / $peer" | bc -l)" "$(echo "$peer / $ours" | bc -l)"
}

# Assignments stop the script (set -e) when a run fails.
ours=$(best "$tool" b64-encode "$work/binary" "$work/out")
peer=$(best sh -c "base64 -w 76 '$work/binary' > '$work/out'")
report "b64 encode" "$ours" "$peer" "base64"
ours=$(best "$tool" b64-decode "$work/binary.b64" "$work/out")
peer=$(best sh -c "base64 -d '$work/binary.b64' > '$work/out'")
report "b64 decode" "$ours" "$peer" "base64 -d"
ours=$(best "$tool" qp-encode "$work/text" "$work/out")
peer=$(best sh -c "qprint -e '$work/text' > '$work/out'")
report "qp encode" "$ours" "$peer" "qprint -e"
ours=$(best "$tool" qp-decode "$work/text.qp" "$work/out")
peer=$(best sh -c "qprint -d '$work/text.qp' > '$work/out'")
report "qp decode" "$ours" "$peer" "qprint -d"
