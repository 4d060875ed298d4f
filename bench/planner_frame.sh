#!/usr/bin/env bash
# The year planner's full-year repaint (1,000 and 3,000 events) beside
# remind(1) drawing the same events as a twelve-month calendar (remind -c12);
# prints each time and the ratio ours/remind.
set -eu
build=${1:-build}
bench="$build/bench/PlannerFrameBench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
    grep '^"PlannerFrame/' > "$work/ours.csv"
for count in 1000 3000; do
    "$bench" --remind "$work/events.rem" "$count"
    start=$(date +%s%N)
    runs=1
    for _ in $(seq $runs); do remind -c12 "$work/events.rem" 2026-01-01 > /dev/null; done
    remind_ms=$(( ($(date +%s%N) - start) / runs / 1000000 ))
    ours_ms=$(grep "^\"PlannerFrame/$count\"" "$work/ours.csv" | awk -F, '{printf "%.2f", $3}')
    ratio=$(awk -v a="$ours_ms" -v b="$remind_ms" 'BEGIN { if (b > 0) printf "%.4f", a / b; else print "n/a" }')
    frames=$(awk -v a="$ours_ms" 'BEGIN { printf "%.2f", a / 16.7 }')
    echo "events=$count ours_ms=$ours_ms frames=$frames remind_ms=$remind_ms ours/remind=$ratio"
done
