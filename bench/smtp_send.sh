#!/bin/bash
# SMTP send of 500 messages, one connection each, to the aiosmtpd test peer:
# our SMTP client (EHLO, AUTH PLAIN, MAIL, RCPT, DATA, QUIT per message)
# against msmtp run once per message with the same settings. Prints both
# times and ours divided by msmtp's.
# Usage: bench/smtp_send.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
bench="$build/bench/SmtpSendBench"
[ -x "$bench" ] || { echo "build $bench first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$root/tools/packages.sh"
sorla_install_packages msmtp python3-aiosmtpd

work=$(mktemp -d)
peer_pid=""
cleanup() {
    [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null && wait "$peer_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 "$root/tests/peers/certs.py" "$work/certs"
mkfifo "$work/hold"
/usr/bin/python3 "$root/tests/peers/smtp_peer.py" --certs "$work/certs" --users bench:secret \
    < "$work/hold" > "$work/peer.out" 2> "$work/peer.err" &
peer_pid=$!
exec 3> "$work/hold"
for _ in $(seq 100); do grep -q '^READY' "$work/peer.out" && break; sleep 0.2; done
ready=$(grep '^READY' "$work/peer.out")
field() { echo "$ready" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
port=$(field smtp); dir=$(field dir)

/usr/bin/python3 - "$work/message.eml" <<'PY'
import sys
body = (b"From: Sender <sender@example.org>\r\nTo: bench@example.org\r\nSubject: Status report\r\n"
        b"Date: Tue, 3 Jul 2007 10:15:00 +0200\r\nMessage-ID: <bench@example.org>\r\n\r\n"
        + b"Line of text in the body of the report, repeated to a few kilobytes.\r\n" * 60
        + b".a line beginning with a dot\r\n")
open(sys.argv[1], "wb").write(body)
PY

seconds() { /usr/bin/python3 -c 'import time; print(time.monotonic())'; }
elapsed_since() { /usr/bin/python3 -c "print(round($(seconds) - $1, 3))"; }
delivered() { /usr/bin/python3 -c "import json; print(json.load(open('$dir/stats.json'))['messages'])"; }

start=$(seconds)
count=$("$bench" --send 127.0.0.1 "$port" bench secret "$work/message.eml" 500)
ours=$(elapsed_since "$start")
echo "TIdSMTP: $count messages, one connection each, in $ours s (server counted $(delivered))"

before=$(delivered)
start=$(seconds)
for _ in $(seq 500); do
    msmtp --host=127.0.0.1 --port="$port" --domain=bench.localhost --tls=off --auth=plain --user=bench \
        --passwordeval="echo secret" --from=sender@example.org bench@example.org < "$work/message.eml"
done
theirs=$(elapsed_since "$start")
echo "msmtp: $(( $(delivered) - before )) messages, one process each, in $theirs s"

/usr/bin/python3 -c "print('ours / msmtp: %.2f' % ($ours / $theirs))"
