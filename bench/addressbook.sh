#!/usr/bin/env bash
# Address books of 10,000 and 90,000 generated contacts beside abook(1) on the
# same contacts: load plus save against abook's conversion to CSV, load plus
# one lookup against "abook --mutt-query", each as a whole process (start to
# exit, as abook's are timed; the goal's figure) and inside the benchmark; then
# our keystroke lookup (1,000 texts typed letter by letter: mean and worst),
# 100,000 sender lookups, the sort and the heap bytes per entry. Warm; the
# whole processes best of five taken in turns, the rows inside the benchmark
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
# Milliseconds of one run of a command, start to exit.
run_ms() {
    local start
    start=$(date +%s%N)
    HOME="$work/home" "$@" > /dev/null 2>&1
    local ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo $(( ms > 0 ? ms : 1 ))
}
# Best of five of two commands run in turns, "ours theirs": the runs last a
# few hundredths of a second, so a burst of load must not meet one side only.
best_pair_ms() {
    local ours="" theirs="" ms
    for _ in 1 2 3 4 5; do
        ms=$(run_ms "$1")
        { [ -z "$ours" ] || [ "$ms" -lt "$ours" ]; } && ours=$ms
        ms=$(run_ms "$2")
        { [ -z "$theirs" ] || [ "$ms" -lt "$theirs" ]; } && theirs=$ms
    done
    echo "$ours $theirs"
}
# The four runs timed, on the book of $count contacts.
ours_save() { "$tool" --load-save "$work" "$count"; }
ours_lookup() { "$tool" --load-lookup "$work" "$count"; }
# abook will not write over its output file: each run starts without it.
abook_convert() {
    rm -f "$work/out.csv"
    abook --config /dev/null --convert --informat abook --infile "$work/abook$count" --outformat csv --outfile "$work/out.csv"
}
abook_lookup() { abook --config /dev/null --datafile "$work/abook$count" --mutt-query jo77; }
for count in 10000 90000; do
    "$bench" --write "$work" "$count"
    inside=$(ours_ms LoadAndSave "$count")
    read -r ours theirs < <(best_pair_ms ours_save abook_convert)
    bench_ratio "contacts=$count load+save ours_ms=$ours (in the benchmark $inside) abook_convert_ms=$theirs ours/abook" "$ours" "$theirs"
    echo "contacts=$count load+save (goal 1.0): $(bench_verdict "$ours" "$theirs" 1.0)"
    inside=$(ours_ms LoadAndLookup "$count")
    read -r ours theirs < <(best_pair_ms ours_lookup abook_lookup)
    bench_ratio "contacts=$count load+lookup ours_ms=$ours (in the benchmark $inside) abook_mutt_query_ms=$theirs ours/abook" "$ours" "$theirs"
    echo "contacts=$count load+lookup (goal 1.0): $(bench_verdict "$ours" "$theirs" 1.0)"
    "$bench" --keystrokes "$count"
    echo "contacts=$count senders_100000_ms=$(ours_ms Senders "$count") sort_ms=$(ours_ms Sort "$count")"
    "$bench" --memory "$work" "$count"
done
