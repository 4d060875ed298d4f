#!/usr/bin/env bash
# The day view's frame: placing, painting and one scroll line, one and five
# days of one and three calendars with 100 and 200 overlapping appointments a
# day and 20,000 outside; "frames" is the share of a 16.7 ms frame.
set -eu
build=${1:-build}
QT_QPA_PLATFORM=offscreen "$build/bench/DayViewFrameBench" --benchmark_min_time=0.2
