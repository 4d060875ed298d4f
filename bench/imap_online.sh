#!/bin/bash
# Online IMAP synchronisation of a 20 000-message INBOX in Dovecot (Maildir
# written directly, indexed once), SyncAmount 20000, against mbsync (isync):
#   first: our synchronise into an empty server folder plus a fetch of every
#          body, against mbsync's first pull into an empty Maildir;
#   resync: both again with nothing changed.
# Prints both times, both ratios with "goal met" (at most 1.0) or "goal missed",
# and the bytes our side read.
# Usage: bench/imap_online.sh [build folder] [messages]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
count=${2:-20000}
bench_setup ImapOnlineBench "${1:-build}" isync dovecot-imapd bc
bench_start_peer dovecot_peer.py --users bench:secret
port=$(bench_field imap); conf=$(bench_field conf); home=$(bench_field home); log=$(bench_field dir)/dovecot.log

bench_fill_maildir "$home/bench/Maildir" "$count" 40
doveadm -c "$conf" index -u bench INBOX

mkdir -p "$work/local" "$work/data"
cat > "$work/mbsyncrc" <<RC
IMAPAccount bench
Host 127.0.0.1
Port $port
User bench
Pass secret
SSLType None
AuthMechs LOGIN

IMAPStore remote
Account bench

MaildirStore local
Path $work/local/
Inbox $work/local/INBOX

Channel inbox
Far :remote:
Near :local:
Patterns INBOX
Sync Pull
Create Near
SyncState *
RC

goal() {
    if [ "$(echo "$1 <= 1.0" | bc -l)" = 1 ]; then echo "goal met"; else echo "goal missed"; fi
}

run_ours() {
    local start
    start=$(bench_seconds)
    "$bench" --sync 127.0.0.1 "$port" bench secret "$work/data" 2> "$work/ours.err" > "$work/ours.out" \
        || { cat "$work/ours.err"; exit 1; }
    bench_elapsed_since "$start"
}

# What the server sent in the sessions that ended since line $1 of its log
# (Dovecot logs "out=" bytes at each logout).
bytes_sent_since() {
    tail -n +"$(($1 + 1))" "$log" | grep -o 'out=[0-9]*' | cut -d= -f2 | awk '{s += $1} END {print s + 0}'
}

run_mbsync() {
    local start
    start=$(bench_seconds)
    mbsync -q -c "$work/mbsyncrc" inbox
    bench_elapsed_since "$start"
}

for pass in first resync; do
    lines=$(wc -l < "$log")
    ours=$(run_ours)
    sleep 1 # the logout's log line
    echo "ours ($pass): $(cat "$work/ours.out") messages in $ours s, $(bytes_sent_since "$lines") bytes read"
    theirs=$(run_mbsync)
    echo "mbsync ($pass): $theirs s"
    ratio=$(echo "$ours / $theirs" | bc -l)
    printf "ours / mbsync (%s): %.2f  %s\n" "$pass" "$ratio" "$(goal "$ratio")"
done
