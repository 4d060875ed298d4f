#!/bin/bash
# The send queue: 200 queued messages of 50 KB in Out sent by the program
# ("sorla /s /q", one connection for the run) to the aiosmtpd test peer,
# against msmtp run once per message. The program's plain start and close
# ("sorla /q") is timed too and taken off its time. Best of three; prints the
# times and ours divided by msmtp's.
# Usage: bench/queue_vs_msmtp.sh [build folder] [messages]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
build=${1:-build}
count=${2:-200}
bench_setup queue_tool "$build" msmtp python3-aiosmtpd
program="$build/app/sorla"
[ -x "$program" ] || { echo "build $program first"; exit 1; }
bench_start_peer smtp_peer.py
port=$(bench_field smtp); dir=$(bench_field dir)
delivered() { /usr/bin/python3 -c "import json; print(json.load(open('$dir/stats.json'))['messages'])"; }

# The program in a home of its own, offscreen, without a session bus (the
# account's password, if any, stays in the file).
run_sorla() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run" \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/sorla-bench-bus QT_QPA_PLATFORM=offscreen \
        QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
        "$program" /nosplash "$@" > /dev/null 2>&1
}
fresh_home() {
    rm -rf "$work/home"
    mkdir -p "$work/home/run"
    chmod 700 "$work/home/run"
    run_sorla /q
    "$bench" prepare "$work/home/.local/share/Sorla" "$port" "$count" 50
}

/usr/bin/python3 - "$work/message.eml" <<'PY'
import sys
line = b"Line of text in the body of the report, repeated to the size asked for.\r\n"
head = (b"From: <sender@example.org>\r\nTo: <bench@example.org>\r\nSubject: Queued report\r\n"
        b"Date: Tue, 3 Jul 2007 10:15:00 +0200\r\nMessage-ID: <queue@example.org>\r\n\r\n")
open(sys.argv[1], "wb").write(head + line * (50 * 1024 // len(line) + 1))
PY

min() { printf '%s\n' "$@" | sort -g | head -1; }
ours=(); starts=(); theirs=()
for _ in 1 2 3; do
    fresh_home
    start=$(bench_seconds); run_sorla /q; starts+=("$(bench_elapsed_since "$start")")
    before=$(delivered)
    start=$(bench_seconds); run_sorla /s /q; ours+=("$(bench_elapsed_since "$start")")
    got=$(( $(delivered) - before ))
    [ "$got" -eq "$count" ] || { echo "the program delivered $got of $count"; exit 1; }

    before=$(delivered)
    start=$(bench_seconds)
    for _ in $(seq "$count"); do
        msmtp --host=127.0.0.1 --port="$port" --domain=bench.localhost --tls=off --auth=off \
            --from=sender@example.org bench@example.org < "$work/message.eml"
    done
    theirs+=("$(bench_elapsed_since "$start")")
    [ $(( $(delivered) - before )) -eq "$count" ] || { echo "msmtp did not deliver every message"; exit 1; }
done

o=$(min "${ours[@]}"); s=$(min "${starts[@]}"); t=$(min "${theirs[@]}")
queue=$(/usr/bin/python3 -c "print(round(max($o - $s, 0.001), 3))")
echo "sorla /s /q: $count messages of 50 KB, one connection, in $o s (start and close alone $s s: queue $queue s)"
echo "msmtp: $count messages, one process each, in $t s"
bench_ratio "ours / msmtp (queue only)" "$queue" "$t"
bench_ratio "ours / msmtp (whole run)" "$o" "$t"
