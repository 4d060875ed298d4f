#!/bin/bash
# Mail check of a 2 000-message POP3 account in Dovecot (LeaveMail off, filters
# passed through): our check thread storing every message into "In" and
# deleting it from the server, against fetchmail (--all, deleting too)
# delivering the same messages into an mbox through formail. Prints both
# times, ours divided by fetchmail's, and our main-thread steps per message.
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

fill_and_index
mkdir "$work/data"
start=$(bench_seconds)
count=$("$bench" --check 127.0.0.1 "$port" bench secret "$work/data")
ours=$(bench_elapsed_since "$start")
echo "TCheckThread: $count messages into \"In\" in $ours s ($(du -sb "$work/data" | cut -f1) bytes of data folder)"

fill_and_index
fetchmail_into_mbox "$port" "$work/fetchmail.mbox" --all
echo "fetchmail --all --mda formail: $(grep -c '^From ' "$work/fetchmail.mbox") messages in $theirs s"

bench_ratio "ours / fetchmail" "$ours" "$theirs"
