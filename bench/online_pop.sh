#!/bin/bash
# Online header synchronisation of a 2 000-message POP3 account in Dovecot:
# our synchronise job (SyncAmount 2000, an empty server root) against a
# python3 poplib script sending the same UIDL, STAT, TOP n 0 and LIST n, the
# protocol's floor. Prints both times, ours divided by poplib's, and our
# main-thread steps per item.
# Usage: bench/online_pop.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
bench_setup OnlinePopBench "${1:-build}" dovecot-pop3d
bench_start_peer dovecot_peer.py --users bench:secret
port=$(bench_field pop3); home=$(bench_field home)
bench_fill_maildir "$home/bench/Maildir" 2000 80

floor() {
    /usr/bin/python3 - "$port" <<'PY'
import poplib, sys
pop = poplib.POP3("127.0.0.1", int(sys.argv[1]))
pop.user("bench"); pop.pass_("secret")
pop.uidl()
count = pop.stat()[0]
for n in range(1, count + 1):
    pop.top(n, 0)
    pop.list(n)
pop.quit()
print(count)
PY
}

floor > /dev/null # Dovecot indexes the folder once, untimed
start=$(bench_seconds)
theirs_count=$(floor)
theirs=$(bench_elapsed_since "$start")
echo "python3 poplib UIDL, STAT, TOP n 0, LIST n: $theirs_count messages in $theirs s"

mkdir "$work/data"
start=$(bench_seconds)
count=$("$bench" --sync 127.0.0.1 "$port" bench secret "$work/data")
ours=$(bench_elapsed_since "$start")
echo "TtwOnlinePOPThread synchronise: $count header items in $ours s"

bench_ratio "ours / poplib" "$ours" "$theirs"
