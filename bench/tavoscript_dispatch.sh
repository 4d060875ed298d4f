#!/usr/bin/env bash
# Runs a 1,000,000-line TavoScript program of Set, If and Goto statements
# through tavoscript_tool, and the same program in bash and awk, and prints
# statements per second and ours/peer (above 1: ours is faster).
# Usage: bench/tavoscript_dispatch.sh [build-folder]
set -euo pipefail
build=${1:-build}
tool=$build/bench/tavoscript_tool
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }
for p in bash awk /usr/bin/python3; do command -v "$p" >/dev/null || { echo "$p is missing"; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 250,000 blocks of four lines: three statements and a label.
/usr/bin/python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
blocks = 250000
with open(work + "/dispatch.tav", "w") as tav, open(work + "/dispatch.sh", "w") as sh, \
        open(work + "/dispatch.awk", "w") as awk:
    awk.write("BEGIN {\n")
    for i in range(blocks):
        tav.write(f"Set $a x{i}\nIf $a = y then n{i}\nGoto n{i}\n:n{i}\n")
        sh.write(f'a="x{i}"\nif [ "$a" = y ]; then :; fi\n:\n')
        awk.write(f'a = "x{i}"\nif (a == "y") b = 1\nb = 0\n')
    awk.write("}\n")
PY
statements=$((250000 * 3))

seconds() { # wall seconds of a command
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

ours=$(seconds "$tool" "$work/dispatch.tav")
bash_s=$(seconds bash "$work/dispatch.sh")
awk_s=$(seconds awk -f "$work/dispatch.awk")
rate() { printf '%.0f' "$(echo "$statements / $1" | bc -l)"; }
echo "statements: $statements"
printf 'tavoscript: %s statements/s\n' "$(rate "$ours")"
printf 'bash:       %s statements/s (ours/bash %.2f)\n' "$(rate "$bash_s")" "$(echo "$bash_s / $ours" | bc -l)"
printf 'awk:        %s statements/s (ours/awk %.2f)\n' "$(rate "$awk_s")" "$(echo "$awk_s / $ours" | bc -l)"
if [ "$(echo "$ours <= $bash_s" | bc -l)" = 1 ]; then verdict=met; else verdict=missed; fi
echo "goal (at least as fast as bash, whole process): goal $verdict"
