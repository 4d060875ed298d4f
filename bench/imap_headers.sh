#!/bin/bash
# Header sync of an unchanged 20 000-message INBOX in Dovecot: our IMAP session
# (connect, login, select, fetch UID, RFC822.SIZE, FLAGS and ENVELOPE of all
# messages into the model) against mbsync syncing the same INBOX to a local
# Maildir after one first sync. Prints both times and ours divided by mbsync's.
# Usage: bench/imap_headers.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
bench="$build/bench/ImapHeadersBench"
[ -x "$bench" ] || { echo "build $bench first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$root/tools/packages.sh"
sorla_install_packages isync dovecot-imapd

work=$(mktemp -d)
peer_pid=""
cleanup() {
    [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null && wait "$peer_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 "$root/tests/peers/certs.py" "$work/certs"
mkfifo "$work/hold"
# The peer stops when its stdin closes: hold it open through a fifo.
/usr/bin/python3 "$root/tests/peers/dovecot_peer.py" --certs "$work/certs" --users bench:secret \
    < "$work/hold" > "$work/peer.out" &
peer_pid=$!
exec 3> "$work/hold"
for _ in $(seq 100); do grep -q '^READY' "$work/peer.out" && break; sleep 0.2; done
ready=$(grep '^READY' "$work/peer.out")
field() { echo "$ready" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
port=$(field imap); conf=$(field conf); home=$(field home)

# 20 000 messages written straight into the Maildir, then indexed once.
/usr/bin/python3 - "$home/bench/Maildir/cur" <<'PY'
import os, sys
folder = sys.argv[1]
owner = os.stat(folder)
for i in range(20000):
    body = (b"From: Sender %d <sender%d@example.org>\r\nTo: bench@example.org\r\n"
            b"Subject: Status report number %d\r\nDate: Tue, 3 Jul 2007 10:15:00 +0200\r\n"
            b"Message-ID: <m%d@example.org>\r\n\r\n" % (i, i, i, i)) + b"Line of text.\r\n" * 40
    name = os.path.join(folder, "%d.M%dP1.bench,S=%d:2,S" % (1700000000 + i, i, len(body)))
    with open(name, "wb") as f:
        f.write(body)
    os.chown(name, owner.st_uid, owner.st_gid)
PY
doveadm -c "$conf" index -u bench INBOX
doveadm -c "$conf" mailbox status -u bench messages INBOX

seconds() { /usr/bin/python3 -c 'import time; print(time.monotonic())'; }
elapsed_since() { /usr/bin/python3 -c "print(round($(seconds) - $1, 3))"; }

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

start=$(seconds)
count=$("$bench" --sync 127.0.0.1 "$port" bench secret)
ours=$(elapsed_since "$start")
echo "TIMAPSession: $count messages in $ours s"

start=$(seconds)
mbsync -q -c "$work/mbsyncrc" inbox
theirs=$(elapsed_since "$start")
echo "mbsync (unchanged INBOX): $theirs s"

/usr/bin/python3 -c "print('ours / mbsync: %.2f' % ($ours / $theirs))"
