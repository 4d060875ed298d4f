#!/usr/bin/env bash
# The Today page's birthday walk beside calendar(1): 10,000 contacts in 20
# books with a birthday and an anniversary each and 500 appointments; our
# GetNextAppointments in Today mode for 7 and 30 days against calendar -f on
# the same 20,000 dates with -t 20240301 and -A 6 or -A 29. Warm, best of
# three each; prints both times and the ratio ours/calendar (goal: at most 1).
# Usage: bench/today_birthdays.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
tool=$build/bench/today_birthdays_tool
[ -x "$tool" ] || { echo "build with -DSORLA_BENCH=ON first ($tool missing)"; exit 1; }
. "$here/../tools/packages.sh"
sorla_install_packages calendar

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours=$("$tool" "$work")
printf '%-6s %10s %12s %7s\n' days "ours ms" "calendar ms" ratio
met=yes
for days in 7 30; do
    our_ms=$(awk -v d="$days" '$1 == "ours" && $2 == d { print $3 }' <<<"$ours")
    best=""
    calendar -f "$work/dates.txt" -t 20240301 -A $((days - 1)) >/dev/null # warm
    for run in 1 2 3; do
        start=$(date +%s%N)
        calendar -f "$work/dates.txt" -t 20240301 -A $((days - 1)) >/dev/null
        ms=$(( ($(date +%s%N) - start) / 1000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    peer_ms=$(awk -v us="$best" 'BEGIN { printf "%.3f", us / 1000 }')
    awk -v d="$days" -v o="$our_ms" -v p="$peer_ms" 'BEGIN { printf "%-6s %10.3f %12.3f %7.2f\n", d, o, p, o / p }'
    awk -v o="$our_ms" -v p="$peer_ms" 'BEGIN { exit !(o > 0 && o <= p) }' || met=no
done
[ "$met" = yes ] && echo "goal (at most calendar's time on both lists): goal met" ||
    echo "goal (at most calendar's time on both lists): goal missed"
