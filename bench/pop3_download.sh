#!/bin/bash
# POP3 download of 2 000 messages from Dovecot into an mbox: our POP3 client
# (login, RETR of each message, appended to an mbox) against fetchmail
# (--all --keep, its --mda appending to an mbox through formail). Prints both
# times and ours divided by fetchmail's.
# Usage: bench/pop3_download.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
bench="$build/bench/Pop3DownloadBench"
[ -x "$bench" ] || { echo "build $bench first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$root/tools/packages.sh"
sorla_install_packages fetchmail procmail dovecot-pop3d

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
    < "$work/hold" > "$work/peer.out" 2> "$work/peer.err" &
peer_pid=$!
exec 3> "$work/hold"
for _ in $(seq 100); do grep -q '^READY' "$work/peer.out" && break; sleep 0.2; done
ready=$(grep '^READY' "$work/peer.out")
field() { echo "$ready" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
port=$(field pop3); home=$(field home)

# 2 000 messages of about 6 KB written straight into the Maildir.
mkdir -p "$home/bench/Maildir/cur" "$home/bench/Maildir/new" "$home/bench/Maildir/tmp"
/usr/bin/python3 - "$home/bench/Maildir/cur" <<'PY'
import os, sys
folder = sys.argv[1]
owner = os.stat(os.path.dirname(os.path.dirname(folder)))
for path in (os.path.dirname(folder),) + tuple(os.path.join(os.path.dirname(folder), d) for d in ("cur", "new", "tmp")):
    os.chown(path, owner.st_uid, owner.st_gid)
for i in range(2000):
    body = (b"From: Sender %d <sender%d@example.org>\r\nTo: bench@example.org\r\n"
            b"Subject: Status report number %d\r\nDate: Tue, 3 Jul 2007 10:15:00 +0200\r\n"
            b"Message-ID: <m%d@example.org>\r\n\r\n" % (i, i, i, i)) \
        + b"Line of text in the body of the report, repeated to a few kilobytes.\r\n" * 80 \
        + b"From here on a line that an mbox must quote.\r\n.a line beginning with a dot\r\n"
    name = os.path.join(folder, "%d.M%dP1.bench,S=%d:2,S" % (1700000000 + i, i, len(body)))
    with open(name, "wb") as f:
        f.write(body)
    os.chown(name, owner.st_uid, owner.st_gid)
PY

seconds() { /usr/bin/python3 -c 'import time; print(time.monotonic())'; }
elapsed_since() { /usr/bin/python3 -c "print(round($(seconds) - $1, 3))"; }

# A first session lets Dovecot index the folder and its UIDLs; not timed.
"$bench" --fetch 127.0.0.1 "$port" bench secret "$work/warm.mbox" > /dev/null

start=$(seconds)
count=$("$bench" --fetch 127.0.0.1 "$port" bench secret "$work/ours.mbox")
ours=$(elapsed_since "$start")
echo "TmsPOPClient: $count messages into an mbox in $ours s ($(stat -c %s "$work/ours.mbox") bytes)"

cat > "$work/fetchmailrc" <<RC
set no syslog
poll 127.0.0.1 protocol pop3 port $port auth password
    user "bench" password "secret" is "$(id -un)" here
    sslproto '' no sslcertck
    mda "/usr/bin/formail >> $work/fetchmail.mbox"
RC
chmod 600 "$work/fetchmailrc"
start=$(seconds)
HOME="$work" fetchmail --fetchmailrc "$work/fetchmailrc" --pidfile "$work/fetchmail.pid" --all --keep --nosyslog \
    --silent --invisible || [ $? -eq 1 ]
theirs=$(elapsed_since "$start")
echo "fetchmail --all --keep --mda formail: $(grep -c '^From ' "$work/fetchmail.mbox") messages in $theirs s"

/usr/bin/python3 -c "print('ours / fetchmail: %.2f' % ($ours / $theirs))"
