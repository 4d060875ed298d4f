#!/usr/bin/env bash
# The contacts view's benchmark at 10,000 and 90,000 entries: each time and
# the 90,000/10,000 ratio, which stays near 9 when loading is linear and a
# paint lays out only the cards it shows.
set -eu
bench="${1:-build}/bench/ContactsPaneBench"
[ -x "$bench" ] || { echo "build $bench first (cmake -DSORLA_BENCH=ON)"; exit 1; }
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_format=csv 2>/dev/null | grep '^"' |
    awk -F, '{ split($1, part, "/"); name = substr(part[1], 2); size = part[2] + 0; t[name, size] = $3; unit[name] = $5
               if (!(name in seen)) { seen[name] = 1; order[++n] = name } }
         END { for (i = 1; i <= n; i++) { m = order[i]
                   printf "%s 10000=%.3f%s 90000=%.3f%s ratio=%.2f\n", m, t[m, 10000], unit[m], t[m, 90000], unit[m],
                          t[m, 90000] / t[m, 10000] } }' | tr -d '"'
