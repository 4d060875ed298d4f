#!/usr/bin/env bash
# Times what CI does with a submission: a fresh clone of the current commit in
# a temporary folder runs .ci/run with a cold compiler cache (an empty cache
# folder of its own), then a second fresh clone in another folder runs it with
# that cache warm. Both on all cores and on 2 (taskset -c 0,1, SORLA_JOBS=2).
# Prints the four times, each run's phases (wall and CPU minutes) and cache
# statistics, and whether the 2-core pair keeps CI's budget: "budget met" when
# the cold run takes at most 45 minutes and the warm one at most 10, "budget
# missed" (and exit status 1) when not.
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
phases=()
budget_cold=45
budget_warm=10
verdicts=()

# run <cores> <cold|warm>: one fresh clone, one .ci/run, timed.
run() {
    local cores=$1 state=$2
    local clone="$work/clone-$cores-$state" log="$work/run-$cores-$state.log"
    local cache="$work/cache-$cores" phase_log="$work/phases-$cores-$state.log"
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
        SORLA_PHASE_LOG=$phase_log "${pin[@]}" .ci/run >"$log" 2>&1); } 2>&1 ) || status=$?
    end=$(date +%s)
    local stats
    stats=$(CCACHE_DIR=$cache ccache --print-stats)
    local hits misses
    hits=$(awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ {n += $2} END {print n + 0}' <<<"$stats")
    misses=$(awk '$1 == "cache_miss" {print $2}' <<<"$stats")
    local cpu
    cpu=$(awk '{printf "%.1f", ($1 + $2) / 60}' <<<"${times##*$'\n'}")
    local line wall
    wall=$(awk "BEGIN {printf \"%.1f\", ($end - $start) / 60}")
    line=$(printf '%-5s %-4s %6.1f min wall %7s CPU-min  cache hits %d, misses %d' \
        "$cores" "$state" "$wall" "$cpu" "$hits" "$misses")
    [ $status -eq 0 ] || line+="  FAILED (exit $status, see $log)"
    results+=("$line")
    echo "$line"
    phases+=("$(phase_table "$cores" "$state" "$phase_log")")
    if [ "$cores" = 2 ]; then
        local limit=$budget_cold
        [ "$state" = warm ] && limit=$budget_warm
        verdicts+=("$(awk -v w="$wall" -v l="$limit" -v s="$state" -v ok="$status" \
            'BEGIN {printf "%s %.1f min, limit %d: %s", s, w, l, (ok == 0 && w <= l) ? "met" : "missed"}')")
    fi
    CCACHE_DIR=$cache ccache --show-stats | sed 's/^/    /'
    rm -rf "$clone"
}

# phase_table <cores> <state> <phase log>: the run's minutes per phase (the
# fuzz step's configure, build and run summed as "fuzz"), wall and CPU.
phase_table() {
    awk -v run="$1 $2" '
        { name = $1 ~ /^fuzz/ ? "fuzz" : $1
          if (!(name in wall)) order[++n] = name
          wall[name] += $2; cpu[name] += $3 + $4 }
        END { for (i = 1; i <= n; i++)
                  printf "%-10s %-10s %6.1f min wall %6.1f CPU-min\n", run, order[i], wall[order[i]] / 60, cpu[order[i]] / 60 }' "$3"
}

for cores in "$@"; do
    run "$cores" cold
    run "$cores" warm
done

echo
echo "cores cache   time           CPU (user+sys)"
printf '%s\n' "${results[@]}"
echo
echo "run        phase"
printf '%s\n' "${phases[@]}"
if [ ${#verdicts[@]} -eq 0 ]; then
    echo
    echo "no 2-core run: no budget verdict"
    exit 0
fi
echo
printf '2 cores, %s\n' "${verdicts[@]}"
if printf '%s\n' "${verdicts[@]}" | grep -q 'missed$'; then
    echo "budget missed (cold at most $budget_cold min, warm at most $budget_warm min)"
    exit 1
fi
echo "budget met (cold at most $budget_cold min, warm at most $budget_warm min)"
