#!/usr/bin/env bash
# Runs one Google Benchmark binary whose cases take the sizes 10,000 and
# 90,000 and prints each case's two times and the 90,000/10,000 ratio.
#   size_ratios.sh <bench binary>
set -eu
[ -x "$1" ] || { echo "build $1 first (cmake -DSORLA_BENCH=ON)"; exit 1; }
QT_QPA_PLATFORM=offscreen "$1" --benchmark_format=csv 2>/dev/null | grep '^"' |
    awk -F, '{ split($1, part, "/"); name = substr(part[1], 2); size = part[2] + 0; t[name, size] = $3; unit[name] = $5
               if (!(name in seen)) { seen[name] = 1; order[++n] = name } }
         END { for (i = 1; i <= n; i++) { m = order[i]
                   printf "%s 10000=%.3f%s 90000=%.3f%s ratio=%.2f\n", m, t[m, 10000], unit[m], t[m, 90000], unit[m],
                          t[m, 90000] / t[m, 10000] } }' | tr -d '"'
