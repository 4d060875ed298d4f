#!/bin/bash
# The address history's matching while typing: a history of 100 000 lines,
# 1 000 typed prefixes matched against it by ListMatchingHistory in one run,
# beside grep -i -F of the same prefixes over the same file (one run per
# prefix set, matching anywhere in a line: more work than ours, the nearest
# standard tool). Best of three; prints both times and ours/grep.
# Usage: bench/history_match.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
tool="$build/bench/history_match_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/history.txt" "$work/prefixes.txt" <<'PY'
import random, sys
random.seed(7)
letters = "abcdefghijklmnopqrstuvwxyz"
def word(n): return "".join(random.choice(letters) for _ in range(n))
with open(sys.argv[1], "w", newline="") as f:
    for i in range(100000):
        name = word(random.randint(3, 8)).capitalize() + " " + word(random.randint(4, 9)).capitalize()
        f.write("%s <%s%d@%s.org>\r\n" % (name, word(5), i, word(6)))
with open(sys.argv[2], "w") as f:
    for _ in range(1000):
        f.write(word(random.randint(2, 4)) + "\n")
PY

min() { printf '%s\n' "$@" | sort -g | head -1; }
seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }

ours=(); peer=()
for _ in 1 2 3; do
    ours+=("$("$tool" "$work/history.txt" "$work/prefixes.txt" | cut -d' ' -f1)")
    peer+=("$(seconds grep -i -F -c -f "$work/prefixes.txt" "$work/history.txt")")
done
o=$(min "${ours[@]}"); p=$(min "${peer[@]}")
printf 'ListMatchingHistory, 1000 prefixes x 100000 lines: %.3f s\n' "$o"
printf 'grep -i -F -f, same prefixes and file:            %.3f s\n' "$p"
printf 'ours/grep: %.2f\n' "$(echo "$o / $p" | bc -l)"
