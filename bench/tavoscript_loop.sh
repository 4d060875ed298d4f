#!/usr/bin/env bash
# Runs a 1,000,000-iteration TavoScript loop (Inc, AddStrings, LinePos on a
# 20-line text, If ... then label) through tavoscript_tool, and the same loop
# in bash and awk, and prints statements per second and ours/peer.
# Usage: bench/tavoscript_loop.sh [build-folder] [iterations]
set -euo pipefail
build=${1:-build}
iterations=${2:-1000000}
tool=$build/bench/tavoscript_tool
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }
for p in bash awk bc; do command -v "$p" >/dev/null || { echo "$p is missing"; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines=""
for i in $(seq 1 20); do lines="$lines line$i\\n"; done

cat > "$work/loop.tav" <<TAV
Set #i 0
Set \$s ""
Set \$text "$lines"
:loop
Inc #i
AddStrings \$s x
LinePos #p line17 \$text
Set \$s ""
If #i < $iterations then loop
TAV

cat > "$work/loop.sh" <<SH
i=0; s=""
text=\$(printf '$lines')
mapfile -t rows <<< "\$text"
while :; do
  i=\$((i + 1)); s="\${s}x"
  p=-1; for k in "\${!rows[@]}"; do [ "\${rows[\$k],,}" = line17 ] && { p=\$k; break; }; done
  s=""
  [ \$i -lt $iterations ] || break
done
SH

cat > "$work/loop.awk" <<AWK
BEGIN {
  n = split("$(printf "$lines" | tr '\n' ' ')", rows, " ")
  i = 0; s = ""
  while (1) {
    i++; s = s "x"
    p = -1; for (k = 1; k <= n; k++) if (tolower(rows[k]) == "line17") { p = k - 1; break }
    s = ""
    if (!(i < $iterations)) break
  }
}
AWK
statements=$((iterations * 5))

seconds() { # wall seconds of a command
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

ours=$(seconds "$tool" "$work/loop.tav")
bash_s=$(seconds bash "$work/loop.sh")
awk_s=$(seconds awk -f "$work/loop.awk")
rate() { printf '%.0f' "$(echo "$statements / $1" | bc -l)"; }
echo "iterations: $iterations, statements: $statements"
printf 'tavoscript: %s statements/s\n' "$(rate "$ours")"
printf 'bash:       %s statements/s (ours/bash %.2f)\n' "$(rate "$bash_s")" "$(echo "$bash_s / $ours" | bc -l)"
printf 'awk:        %s statements/s (ours/awk %.2f)\n' "$(rate "$awk_s")" "$(echo "$awk_s / $ours" | bc -l)"
