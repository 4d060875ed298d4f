#!/bin/bash
# POP3 download of 2 000 messages from Dovecot into an mbox: our POP3 client
# (login, RETR of each message, appended to an mbox) against fetchmail
# (--all --keep, its --mda appending to an mbox through formail). Prints both
# times and ours divided by fetchmail's.
# Usage: bench/pop3_download.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
bench_setup Pop3DownloadBench "${1:-build}" fetchmail procmail dovecot-pop3d
bench_start_peer dovecot_peer.py --users bench:secret
port=$(bench_field pop3); home=$(bench_field home)
bench_fill_maildir "$home/bench/Maildir" 2000 80 mbox-quoting

# A first session lets Dovecot index the folder and its UIDLs; not timed.
"$bench" --fetch 127.0.0.1 "$port" bench secret "$work/warm.mbox" > /dev/null

start=$(bench_seconds)
count=$("$bench" --fetch 127.0.0.1 "$port" bench secret "$work/ours.mbox")
ours=$(bench_elapsed_since "$start")
echo "TmsPOPClient: $count messages into an mbox in $ours s ($(stat -c %s "$work/ours.mbox") bytes)"

fetchmail_into_mbox "$port" "$work/fetchmail.mbox" --all --keep
echo "fetchmail --all --keep --mda formail: $(grep -c '^From ' "$work/fetchmail.mbox") messages in $theirs s"

bench_ratio "ours / fetchmail" "$ours" "$theirs"
