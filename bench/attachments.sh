#!/bin/bash
# Filing one received message with 1 000, 2 000 and 4 000 small attachments,
# most of them of one name: our filing (unique names, one file each) against
# munpack writing the same parts. Checks that every part landed once with its
# bytes, prints the times, the ratio 4 000 / 2 000 (linear: about 2) and
# ours / munpack for each size.
# Usage: bench/attachments.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
tool="$build/bench/attachments_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$root/tools/packages.sh"
sorla_install_packages mpack

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_message() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import base64, sys
count, path = int(sys.argv[1]), sys.argv[2]
with open(path, "wb") as f:
    f.write(b"From: a@example.org\r\nTo: b@example.org\r\nSubject: many parts\r\n"
            b"Date: Tue, 05 Mar 2002 09:15:00 +0100\r\nMIME-Version: 1.0\r\n"
            b"Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nbody\r\n")
    for n in range(count):
        name = b"part.bin" if n % 10 else b"other %d.bin" % n
        f.write(b"--b\r\nContent-Type: application/octet-stream; name=\"" + name + b"\"\r\n"
                b"Content-Disposition: attachment; filename=\"" + name + b"\"\r\n"
                b"Content-Transfer-Encoding: base64\r\n\r\n" + base64.b64encode(b"bytes of part %d" % n) + b"\r\n")
    f.write(b"--b--\r\n")
PY
}

# Sorted digests of the files listed on stdin (one path a line).
digests() { tr '\n' '\0' | xargs -0 sha256sum | cut -d' ' -f1 | sort; }

declare -A ours
for count in 1000 2000 4000; do
    make_message "$count" "$work/m$count.eml"
    mkdir "$work/ours$count" "$work/munpack$count"
    "$tool" "$work/m$count.eml" "$work/ours$count" > "$work/ours$count.txt"
    ours[$count]=$(head -1 "$work/ours$count.txt")
    files=$(tail -n +2 "$work/ours$count.txt")
    [ "$(echo "$files" | wc -l)" = "$count" ] || { echo "ours: $(echo "$files" | wc -l) files for $count parts"; exit 1; }
    [ "$(echo "$files" | sort -u | wc -l)" = "$count" ] || { echo "ours: names not unique"; exit 1; }
    start=$(date +%s.%N)
    (cd "$work/munpack$count" && munpack -q -t "$work/m$count.eml" >/dev/null 2>&1)
    theirs=$(echo "$(date +%s.%N) - $start" | bc -l)
    # munpack keeps the text part too: compare the attachments' bytes only.
    if ! diff <(echo "$files" | digests) \
              <(find "$work/munpack$count" -type f ! -name 'part1*' -print | xargs -d '\n' grep -l "bytes of part" | digests) >/dev/null; then
        echo "ours and munpack differ for $count parts"; exit 1
    fi
    printf "%5d parts: ours %.3f s, munpack %.3f s, ours / munpack %.2f\n" "$count" "${ours[$count]}" "$theirs" \
        "$(echo "${ours[$count]} / $theirs" | bc -l)"
done
printf "time 4000 / 2000: %.2f (linear: about 2)\n" "$(echo "${ours[4000]} / ${ours[2000]}" | bc -l)"
