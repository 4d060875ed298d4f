#!/usr/bin/env bash
# The event tick with 100 accounts, 100 online folders and 200 events none
# due: Google Benchmark's time per tick, then callgrind's instruction count
# of one tick.
set -eu
build=${1:-build}
bench="$build/bench/EventTickBench"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$bench" --benchmark_min_time=1
HOME="$home" valgrind --tool=callgrind --callgrind-out-file="$home/out" \
    --toggle-collect='TFrmMain::DoEvents*' "$bench" --once >/dev/null 2>"$home/log"
echo "instructions of one tick: $(grep -m1 '^summary:' "$home/out" | cut -d' ' -f2)"
