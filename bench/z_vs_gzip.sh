#!/bin/sh
# Enciphers one 64 MB file in the cipher's Z mode and compresses the same file
# with gzip -9, and prints both times and ours divided by gzip's.
# Usage: bench/z_vs_gzip.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
bench="$build/bench/CryptBench"
[ -x "$bench" ] || { echo "build $bench first (cmake -DSORLA_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --make-data "$work/data"

ours=$("$bench" --z "$work/data")
start=$(/usr/bin/python3 -c 'import time; print(time.monotonic())')
gzip -9 -c "$work/data" > "$work/data.gz"
end=$(/usr/bin/python3 -c 'import time; print(time.monotonic())')
theirs=$(/usr/bin/python3 -c "print('%.3f' % ($end - $start))")
echo "Z mode:  $ours s"
echo "gzip -9: $theirs s"
/usr/bin/python3 -c "print('ours / gzip: %.2f' % ($ours / $theirs))"
