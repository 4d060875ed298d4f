#!/bin/bash
# The long run: the whole program, offscreen, with a POP3 and an IMAP account
# on the Dovecot peer and sending through the aiosmtpd peer, for many cycles.
# Each cycle two new messages arrive for each account, a later start hands a
# check over ("sorla /c"), then a script ("sorla /r") opens Sent, sends a
# message and opens In again. The run waits for each step's result (the
# server emptied, the messages in In.mbx, the peer's count and Sent.mbx).
# Prints resident memory, open descriptors and threads of the program every
# 50 cycles; goal: memory grows under 5 % from cycle 50 to the last,
# descriptors and threads do not grow, and at the end every message is filed
# in In exactly once and every sent one delivered and kept in Sent.
# Usage: bench/soak.sh [build folder] [cycles]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
build=${1:-build}
cycles=${2:-500}
[ "$cycles" -ge 50 ] || { echo "at least 50 cycles"; exit 2; }
bench_setup soak_tool "$build" dovecot-imapd dovecot-pop3d python3-aiosmtpd
program="$build/app/sorla"
[ -x "$program" ] || { echo "build $program first"; exit 1; }

bench_program_world "$program"

cat > "$work/cycle.tav" <<'TAV'
CommandTag "perform/openmailbox/Sent"
CreateMessage %m
SetHeader %m from "Pop <pop@example.org>"
SetHeader %m subject "Sent in the long run"
SetHeader %m X-Account Pop
AddTo %m soak@example.org
Set $b "A message sent in the long run"
AssignBody %m $b
SendMessage %m
CommandTag "perform/openmailbox/In"
TAV

/usr/bin/python3 - "$root/bench" "$program" "$bench" "$data" "$maildirs" "$smtp_dir" "$cycles" "$work/cycle.tav" \
    "$work/sorla.log" <<'PY'
import json, os, signal, subprocess, sys, time

sys.path.insert(0, sys.argv[1])
from longrun import deliver, filed, left_on_server, separators  # noqa: E402

program, tool, data, maildirs, smtp_dir, cycles, script, log = sys.argv[2:10]
cycles = int(cycles)
users = ("pop", "imap")
per_user = 2
log = open(log, "wb")


def stop(why):
    print("goal missed: " + why)
    with open(log.name, "rb") as f:
        sys.stdout.write(f.read()[-3000:].decode(errors="replace"))
    sys.exit(1)


def put(cycle):
    for user in users:
        for n in range(per_user):
            deliver(maildirs, user, "%d.M%dP%d.soak" % (1700000000 + cycle, n, os.getpid()),
                    b"From: Sender <sender@example.org>\r\nTo: %s@example.org\r\nSubject: Cycle %d\r\n"
                    b"Date: Tue, 3 Jul 2007 10:15:00 +0200\r\nMessage-ID: <soak-%s-%d-%d@example.org>\r\n\r\n"
                    b"A message of the long run.\r\n" % (user.encode(), cycle, user.encode(), cycle, n))


def on_server():
    return len(left_on_server(maildirs, users))


def delivered():
    with open(os.path.join(smtp_dir, "stats.json")) as f:
        return json.load(f)["messages"]


def wait_for(what, done, limit=300):
    deadline = time.monotonic() + limit
    while not done():
        if sorla.poll() is not None:
            stop("the program ended (status %s) while waiting for %s" % (sorla.returncode, what))
        if time.monotonic() > deadline:
            print("left on the server: %s" % left_on_server(maildirs, users))
            print("filed more than once in In: %s" % [id for id, n in mailbox("In").items() if n > 1])
            stop("no %s within %d s (on the server %d, in In %d, delivered %d, in Sent %d)" % (
                what, limit, on_server(), separators(data, "In") - in_before, delivered(), separators(data, "Sent") - sent_before))
        time.sleep(0.05)


def later_start(*arguments):
    subprocess.run([program, *arguments], stdout=log, stderr=log, check=True, timeout=120)


def mailbox(name):
    ids, error = filed(tool, data, name)
    if ids is None:
        stop("%s: %s" % (name, error))
    return ids


def figures():
    with open("/proc/%d/status" % sorla.pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return (int(fields["VmRSS"].split()[0]), len(os.listdir("/proc/%d/fd" % sorla.pid)),
            int(fields["Threads"]))


in_before, sent_before = separators(data, "In"), separators(data, "Sent")
put(1)
sorla = subprocess.Popen([program, "/nosplash", "/c"], stdout=log, stderr=log)
seen = {}
for cycle in range(1, cycles + 1):
    if cycle > 1:
        put(cycle)
        later_start("/c")
    wait_for("check of cycle %d" % cycle,
             lambda: on_server() == 0 and separators(data, "In") - in_before >= cycle * per_user * len(users))
    later_start("/r", script)
    wait_for("send of cycle %d" % cycle,
             lambda: delivered() >= cycle and separators(data, "Sent") - sent_before >= cycle)
    if cycle % 50 == 0:
        seen[cycle] = figures()
        print("cycle %d: resident %d KB, descriptors %d, threads %d" % ((cycle,) + seen[cycle]), flush=True)

sorla.send_signal(signal.SIGTERM)
sorla.wait(timeout=120)
if sorla.returncode != 0:
    stop("the program ended with status %d after SIGTERM" % sorla.returncode)
last_cycle = cycles - cycles % 50
first, last = seen[50], seen[last_cycle]
growth = 100.0 * (last[0] - first[0]) / first[0]
print("memory growth from cycle 50 to %d: %.1f %% (goal under 5 %%)" % (last_cycle, growth))
print("descriptors %d -> %d, threads %d -> %d (goal: no growth)" % (first[1], last[1], first[2], last[2]))
expected = {"soak-%s-%d-%d@example.org" % (user, cycle, n) for user in users for cycle in range(1, cycles + 1)
            for n in range(per_user)}
inbox, sent = mailbox("In"), mailbox("Sent")
once = sum(1 for id in expected if inbox[id] == 1)
print("arrived %d: filed once in In %d, lost %d, filed twice %d; sent %d: delivered %d, in Sent %d" % (
    len(expected), once, sum(1 for id in expected if inbox[id] == 0), sum(1 for id in expected if inbox[id] > 1),
    cycles, delivered(), sum(sent.values())))
if once != len(expected) or delivered() != cycles or sum(sent.values()) != cycles:
    stop("messages lost or filed twice")
print("goal met" if growth < 5.0 and last[1] <= first[1] and last[2] <= first[2] else "goal missed")
PY
