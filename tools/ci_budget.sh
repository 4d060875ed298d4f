#!/usr/bin/env bash
# Times what CI does with a submission: a fresh clone of the current commit in
# a temporary folder runs .ci/run with a cold compiler cache (an empty cache
# folder of its own), then a second fresh clone in another folder runs it with
# that cache warm. Both on all cores and on 2 (taskset -c 0,1, SORLA_JOBS=2).
# Prints the four times and each run's cache statistics.
#
#   tools/ci_budget.sh [all|2]...    which core counts to time (default: all 2)
#
# SORLA_BUDGET_KEEP=1 keeps the temporary folder (clones, logs, caches).
set -euo pipefail
root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$root" rev-parse HEAD)
[ $# -gt 0 ] || set -- all 2
work=$(mktemp -d "${TMPDIR:-/tmp}/sorla-budget.XXXXXX")
if [ "${SORLA_BUDGET_KEEP:-0}" != 1 ]; then
    trap 'rm -rf "$work"' EXIT
fi
echo "commit $commit, work folder $work"

results=()

# run <cores> <cold|warm>: one fresh clone, one .ci/run, timed.
run() {
    local cores=$1 state=$2
    local clone="$work/clone-$cores-$state" log="$work/run-$cores-$state.log"
    local cache="$work/cache-$cores"
    local pin=() jobs
    if [ "$cores" = all ]; then
        jobs=$(nproc)
    else
        pin=(taskset -c "$(seq -s, 0 $((cores - 1)))")
        jobs=$cores
    fi
    git clone -q --no-hardlinks "$root" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    CCACHE_DIR=$cache ccache --zero-stats >/dev/null
    local start end status=0 times
    start=$(date +%s)
    times=$( { TIMEFORMAT='%U %S'; time (cd "$clone" && CCACHE_DIR=$cache SORLA_JOBS=$jobs \
        "${pin[@]}" .ci/run >"$log" 2>&1); } 2>&1 ) || status=$?
    end=$(date +%s)
    local stats
    stats=$(CCACHE_DIR=$cache ccache --print-stats)
    local hits misses
    hits=$(awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ {n += $2} END {print n + 0}' <<<"$stats")
    misses=$(awk '$1 == "cache_miss" {print $2}' <<<"$stats")
    local cpu
    cpu=$(awk '{printf "%.1f", ($1 + $2) / 60}' <<<"${times##*$'\n'}")
    local line
    line=$(printf '%-5s %-4s %6.1f min wall %7s CPU-min  cache hits %d, misses %d' \
        "$cores" "$state" "$(awk "BEGIN {print ($end - $start) / 60}")" "$cpu" "$hits" "$misses")
    [ $status -eq 0 ] || line+="  FAILED (exit $status, see $log)"
    results+=("$line")
    echo "$line"
    CCACHE_DIR=$cache ccache --show-stats | sed 's/^/    /'
    rm -rf "$clone"
}

for cores in "$@"; do
    run "$cores" cold
    run "$cores" warm
done

echo
echo "cores cache   time           CPU (user+sys)"
printf '%s\n' "${results[@]}"
