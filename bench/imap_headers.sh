#!/bin/bash
# Header sync of an unchanged 20 000-message INBOX in Dovecot: our IMAP session
# (connect, login, select, fetch UID, RFC822.SIZE, FLAGS and ENVELOPE of all
# messages into the model) against mbsync syncing the same INBOX to a local
# Maildir after one first sync. Prints both times and ours divided by mbsync's.
# Usage: bench/imap_headers.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
bench_setup ImapHeadersBench "${1:-build}" isync dovecot-imapd
bench_start_peer dovecot_peer.py --users bench:secret
port=$(bench_field imap); conf=$(bench_field conf); home=$(bench_field home)

# 20 000 messages written straight into the Maildir, then indexed once.
bench_fill_maildir "$home/bench/Maildir" 20000 40
doveadm -c "$conf" index -u bench INBOX
doveadm -c "$conf" mailbox status -u bench messages INBOX

mkdir -p "$work/local"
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
mbsync -q -c "$work/mbsyncrc" inbox   # the first sync, not timed

start=$(bench_seconds)
count=$("$bench" --sync 127.0.0.1 "$port" bench secret)
ours=$(bench_elapsed_since "$start")
echo "TIMAPSession: $count messages in $ours s"

start=$(bench_seconds)
mbsync -q -c "$work/mbsyncrc" inbox
theirs=$(bench_elapsed_since "$start")
echo "mbsync (unchanged INBOX): $theirs s"

bench_ratio "ours / mbsync" "$ours" "$theirs"
