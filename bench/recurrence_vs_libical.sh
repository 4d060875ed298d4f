#!/usr/bin/env bash
# Expands nine recurrence rules with our walk and with libical's iterator, best
# of five each; fails when the date lists differ and prints the times and the
# ratio ours/libical (goal: at most 0.5 on every rule); then times rebuilding
# 1,000 series over a one-week window.
# Usage: bench/recurrence_vs_libical.sh [build-folder]
set -euo pipefail
build=${1:-build}
tool=$build/bench/RecurrenceBench
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }
"$tool" --vs-libical
"$tool"
