#!/usr/bin/env bash
# Address books of 10,000 and 90,000 generated contacts beside abook(1) on the
# same contacts: load plus save against abook's conversion to CSV, load plus
# one lookup against "abook --mutt-query", each as a whole process (start to
# exit, as abook's are timed; the goal's figure) and inside the benchmark; then
# our keystroke lookup (1,000 texts typed letter by letter: mean and worst),
# 100,000 sender lookups, the sort and the heap bytes per entry. Warm; the
# whole processes best of eleven taken in turns, the rows inside the benchmark
# best of three; ratios ours/abook.
set -eu
. "$(dirname "$0")/peer_bench.sh"
bench_setup AddressBookBench "${1:-build}" abook
# The whole-process runs: a tool linking the address book code alone.
tool="${1:-build}/bench/addressbook_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
mkdir -p "$work/home"
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
    grep -v '_mean\|_median\|_stddev\|_cv' > "$work/ours.csv"
# Best of three, in milliseconds, of one benchmark row.
ours_ms() { grep "^\"$1/$2\"" "$work/ours.csv" | awk -F, 'NR == 1 || $3 < best { best = $3 } END { print best }'; }
# Best of eleven whole-process runs of our tool and of abook, in turns ("ours
# theirs", milliseconds): the runs last a few hundredths of a second, so a
# burst of load must not meet one side only. Each process is timed from its
# spawn to its exit, nothing else: a shell function's own forks would add
# as much again to both sides. abook will not write over its output file,
# so the file goes before each of its runs, outside the timing.
best_pair_ms() { # remove-first-or-- ours... -- theirs...
    HOME="$work/home" /usr/bin/python3 - "$@" <<'PY'
import os, subprocess, sys, time
fresh, args = sys.argv[1], sys.argv[2:]
sides = (args[:args.index("--")], args[args.index("--") + 1:])
best = [None, None]
for _ in range(11):
    for side, command in enumerate(sides):
        if side == 1 and fresh != "--" and os.path.exists(fresh):
            os.remove(fresh)
        start = time.perf_counter_ns()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ms = (time.perf_counter_ns() - start) / 1e6
        best[side] = ms if best[side] is None else min(best[side], ms)
print("%.1f %.1f" % tuple(best))
PY
}
for count in 10000 90000; do
    "$bench" --write "$work" "$count"
    inside=$(ours_ms LoadAndSave "$count")
    read -r ours theirs < <(best_pair_ms "$work/out.csv" "$tool" --load-save "$work" "$count" -- \
        abook --config /dev/null --convert --informat abook --infile "$work/abook$count" --outformat csv --outfile "$work/out.csv")
    bench_ratio "contacts=$count load+save ours_ms=$ours (in the benchmark $inside) abook_convert_ms=$theirs ours/abook" "$ours" "$theirs"
    echo "contacts=$count load+save (goal 1.0): $(bench_verdict "$ours" "$theirs" 1.0)"
    inside=$(ours_ms LoadAndLookup "$count")
    read -r ours theirs < <(best_pair_ms -- "$tool" --load-lookup "$work" "$count" -- \
        abook --config /dev/null --datafile "$work/abook$count" --mutt-query jo77)
    bench_ratio "contacts=$count load+lookup ours_ms=$ours (in the benchmark $inside) abook_mutt_query_ms=$theirs ours/abook" "$ours" "$theirs"
    echo "contacts=$count load+lookup (goal 1.0): $(bench_verdict "$ours" "$theirs" 1.0)"
    "$bench" --keystrokes "$count"
    echo "contacts=$count senders_100000_ms=$(ours_ms Senders "$count") sort_ms=$(ours_ms Sort "$count")"
    "$bench" --memory "$work" "$count"
done
