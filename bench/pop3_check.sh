#!/bin/bash
# Mail check of a 2 000-message POP3 account in Dovecot (LeaveMail off, filters
# passed through): our check thread storing every message into "In" and
# deleting it from the server, against fetchmail (--all, deleting too)
# delivering the same messages into an mbox through formail, taking turns
# three times. Prints min/median/max of both, the ratio of the medians and
# whether the goal (at most fetchmail's time) is met.
# Usage: bench/pop3_check.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
bench_setup Pop3CheckBench "${1:-build}" fetchmail procmail dovecot-pop3d
bench_start_peer dovecot_peer.py --users bench:secret
port=$(bench_field pop3); home=$(bench_field home)

# Both runs empty the server: each starts from the same 2 000 messages,
# indexed by a first session that is not timed.
fill_and_index() {
    rm -rf "$home/bench/Maildir"
    bench_fill_maildir "$home/bench/Maildir" 2000 80 mbox-quoting
    fetchmail_into_mbox "$port" "$work/warm.mbox" --check > /dev/null 2>&1 || true
}

# Ours and fetchmail taking turns, three times each; min/median/max.
ours=(); peer=()
for run in 1 2 3; do
    fill_and_index
    rm -rf "$work/data"; mkdir "$work/data"
    start=$(bench_seconds)
    count=$("$bench" --check 127.0.0.1 "$port" bench secret "$work/data" 2>/dev/null)
    ours+=("$(bench_elapsed_since "$start")")
    [ "$count" = 2000 ] || { echo "FAIL: run $run stored $count of 2000 messages"; exit 1; }
    fill_and_index
    rm -f "$work/fetchmail.mbox"
    fetchmail_into_mbox "$port" "$work/fetchmail.mbox" --all
    peer+=("$theirs")
    got=$(grep -c '^From ' "$work/fetchmail.mbox")
    [ "$got" = 2000 ] || { echo "FAIL: fetchmail delivered $got of 2000 messages"; exit 1; }
done
echo "TCheckThread: 2000 messages into \"In\" each run ($(du -sb "$work/data" | cut -f1) bytes of data folder)"
/usr/bin/python3 - "${ours[@]}" "${peer[@]}" <<'PY'
import statistics, sys
values = [float(v) for v in sys.argv[1:]]
ours, peer = sorted(values[:3]), sorted(values[3:])
ratio = statistics.median(ours) / statistics.median(peer)
print("ours      %.3f/%.3f/%.3f s (min/median/max of three)" % (ours[0], statistics.median(ours), ours[-1]))
print("fetchmail %.3f/%.3f/%.3f s (--all --mda formail)" % (peer[0], statistics.median(peer), peer[-1]))
print("ours / fetchmail (medians): %.2f  %s (goal 1.0)" % (ratio, "goal met" if ratio <= 1.0 else "goal missed"))
PY
