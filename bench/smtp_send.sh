#!/bin/bash
# SMTP send of 500 messages, one connection each, to the aiosmtpd test peer:
# our SMTP client (EHLO, AUTH PLAIN, MAIL, RCPT, DATA, QUIT per message)
# against msmtp run once per message with the same settings. Prints both
# times and ours divided by msmtp's.
# Usage: bench/smtp_send.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
bench_setup SmtpSendBench "${1:-build}" msmtp python3-aiosmtpd
bench_start_peer smtp_peer.py --users bench:secret
port=$(bench_field smtp); dir=$(bench_field dir)

/usr/bin/python3 - "$work/message.eml" <<'PY'
import sys
body = (b"From: Sender <sender@example.org>\r\nTo: bench@example.org\r\nSubject: Status report\r\n"
        b"Date: Tue, 3 Jul 2007 10:15:00 +0200\r\nMessage-ID: <bench@example.org>\r\n\r\n"
        + b"Line of text in the body of the report, repeated to a few kilobytes.\r\n" * 60
        + b".a line beginning with a dot\r\n")
open(sys.argv[1], "wb").write(body)
PY

delivered() { /usr/bin/python3 -c "import json; print(json.load(open('$dir/stats.json'))['messages'])"; }

start=$(bench_seconds)
count=$("$bench" --send 127.0.0.1 "$port" bench secret "$work/message.eml" 500)
ours=$(bench_elapsed_since "$start")
echo "TIdSMTP: $count messages, one connection each, in $ours s (server counted $(delivered))"

before=$(delivered)
start=$(bench_seconds)
for _ in $(seq 500); do
    msmtp --host=127.0.0.1 --port="$port" --domain=bench.localhost --tls=off --auth=plain --user=bench \
        --passwordeval="echo secret" --from=sender@example.org bench@example.org < "$work/message.eml"
done
theirs=$(bench_elapsed_since "$start")
echo "msmtp: $(( $(delivered) - before )) messages, one process each, in $theirs s"

bench_ratio "ours / msmtp" "$ours" "$theirs"
