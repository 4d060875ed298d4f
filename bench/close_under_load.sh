#!/bin/bash
# The close under load: the whole program, offscreen, closed while it works,
# again and again. Each round starts from the same data folder (two accounts
# on the Dovecot peer with 150 new messages each, 30 messages queued in Out
# for the aiosmtpd peer, which pauses before each answer, and a mailbox of
# 4,000 messages, half of them deleted), starts a check ("sorla /c"), hands
# over the send ("/s") once the first message is filed, a compaction of that
# mailbox ("/r") and a message window ("/eml") once the first message is
# delivered, then closes the program: by the Exit menu command (from a
# script), by SIGTERM or by SIGHUP (the logout signal), in turn. After the
# close the program starts and quits once ("/q"), as the next day's start.
# Goal: every close ends with status 0, no checker report (with the checking
# build), and nothing lost: each message of the server is still there or
# filed in In once, each queued one still queued or delivered, the mailbox
# keeps its live messages, and every index matches its mailbox file.
# Usage: bench/close_under_load.sh [build folder] [rounds]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
build=${1:-build}
rounds=${2:-100}
bench_setup soak_tool "$build" dovecot-imapd dovecot-pop3d python3-aiosmtpd
program="$build/app/sorla"
[ -x "$program" ] || { echo "build $program first"; exit 1; }

# The peer pauses before each answer: the send is still going at the close.
bench_program_world "$program" --pause-ms 100
"$bench" queue "$data" 30 20
"$bench" fill "$data" Big 4000 4
cp -a "$HOME" "$work/first-home"

printf 'CompressMailbox Big\n' > "$work/compact.tav"
printf 'CommandTag "menu/exit"\nCommandTag "menu/exit"\n' > "$work/exit.tav"
/usr/bin/python3 - "$work/window.eml" <<'PY'
import sys
rows = "".join("<tr><td>Row %d</td><td><b>bold</b> and <i>italic</i> text in a table cell</td></tr>" % n
               for n in range(3000))
open(sys.argv[1], "w").write(
    "From: Sender <sender@example.org>\r\nTo: pop@example.org\r\nSubject: A long page\r\n"
    "Message-ID: <window@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
    "<html><body><table>%s</table></body></html>\r\n" % rows)
PY

/usr/bin/python3 - "$root/bench" "$program" "$bench" "$work" "$data" "$maildirs" "$smtp_dir" "$rounds" <<'PY' &
import atexit, collections, glob, os, re, shutil, signal, subprocess, sys, time

sys.path.insert(0, sys.argv[1])
from longrun import deliver, filed, left_on_server, separators  # noqa: E402

program, tool, work, data, maildirs, smtp_dir, rounds = sys.argv[2:9]
rounds = int(rounds)
home = os.environ["HOME"]
users = ("pop", "imap")
per_user = 150
log = open(os.path.join(work, "sorla.log"), "wb")
message_id = re.compile(rb"(?im)^Message-ID:\s*<([^>]*)>")
faults = []
started = []


# Whichever way the rounds end (a hand-over that timed out, an error, a stop
# of the script), the program a round started does not run on.
@atexit.register
def stop_started():
    for sorla in started:
        if sorla.poll() is None:
            sorla.kill()
            sorla.wait()


def leave(signum, frame):
    sys.exit(128 + signum)


for stop in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(stop, leave)


def put(round):
    for path in glob.glob(os.path.join(maildirs, "*", "Maildir", "*", "*")):
        os.remove(path)
    for user in users:
        for n in range(per_user):
            deliver(maildirs, user, "%d.M%dP%d.close" % (1700000000 + round, n, os.getpid()),
                    b"From: Sender <sender@example.org>\r\nTo: %s@example.org\r\nSubject: Message %d\r\n"
                    b"Date: Tue, 3 Jul 2007 10:15:00 +0200\r\nMessage-ID: <close-%d-%s-%d@example.org>\r\n\r\n"
                    b"A message of the close under load.\r\n" % (user.encode(), n, round, user.encode(), n)
                    + b"Text of the message.\r\n" * 200)


def ids_of(path):
    # A message the check takes while it is read is gone: no id.
    try:
        with open(path, "rb") as f:
            found = message_id.search(f.read())
    except FileNotFoundError:
        return ""
    return found.group(1).decode() if found else ""


def on_server():
    return {ids_of(path) for path in left_on_server(maildirs, users)}


def delivered_files():
    return set(glob.glob(os.path.join(smtp_dir, "mail", "*.eml")))


def wait_for(done, sorla, limit=300):
    deadline = time.monotonic() + limit
    while not done():
        if sorla.poll() is not None or time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


def hand_over(*arguments):
    subprocess.run([program, *arguments], stdout=log, stderr=log, timeout=120)


def checker_reports():
    log.flush()
    with open(log.name, "rb") as f:
        f.seek(checked[0])
        text = f.read()
        checked[0] = f.tell()
    return len(re.findall(rb"ERROR: (?:Address|Leak)Sanitizer|runtime error:", text))


checked = [0]
ways = ("menu", "SIGTERM", "SIGHUP")
busy = collections.Counter()
for round in range(1, rounds + 1):
    shutil.rmtree(home)
    shutil.copytree(os.path.join(work, "first-home"), home, symlinks=True)
    put(round)
    sent_before = delivered_files()
    way = ways[round % len(ways)]
    sorla = subprocess.Popen([program, "/nosplash", "/c"], stdout=log, stderr=log)
    started[:] = [sorla]
    under_way = wait_for(lambda: separators(data, "In") > 0, sorla)
    if under_way:
        hand_over("/s")
        under_way = wait_for(lambda: len(delivered_files() - sent_before) > 0, sorla)
        hand_over("/r", os.path.join(work, "compact.tav"))
        hand_over("/eml", os.path.join(work, "window.eml"))
    left = on_server()
    busy["check"] += bool(left)
    busy["send"] += len(delivered_files() - sent_before) < 30
    if way == "menu":
        hand_over("/r", os.path.join(work, "exit.tav"))
    else:
        sorla.send_signal(getattr(signal, way))
    try:
        status = sorla.wait(timeout=300)
    except subprocess.TimeoutExpired:
        sorla.kill()
        status = "still running after 300 s"
    problems = []
    if not under_way:
        problems.append("the check or the send never got under way")
    if status != 0:
        problems.append("closed by %s: status %s" % (way, status))
    again = subprocess.run([program, "/nosplash", "/q"], stdout=log, stderr=log, timeout=300).returncode
    if again != 0:
        problems.append("the next start ended with status %d" % again)
    reports = checker_reports()
    if reports:
        problems.append("%d checker reports" % reports)

    inbox, error = filed(tool, data, "In")
    if inbox is None:
        problems.append("In: " + error)
    else:
        left = on_server()
        for user in users:
            for n in range(per_user):
                id = "close-%d-%s-%d@example.org" % (round, user, n)
                if inbox[id] > 1:
                    problems.append("%s filed %d times" % (id, inbox[id]))
                elif inbox[id] == 0 and id not in left:
                    problems.append("%s lost" % id)
    out, error = filed(tool, data, "Out")
    delivered = {ids_of(path) for path in delivered_files() - sent_before}
    if out is None:
        problems.append("Out: " + error)
    else:
        queued = ["Out-%d@example.org" % n for n in range(1, 31)]
        problems += ["%s lost" % id for id in queued if not out[id] and id not in delivered]
    big, error = filed(tool, data, "Big")
    if big is None:
        problems.append("Big: " + error)
    elif set(big) != {"Big-%d@example.org" % n for n in range(1, 4001, 2)} or max(big.values()) != 1:
        problems.append("Big holds %d messages, %d live ones expected" % (sum(big.values()), 2000))
    if problems:
        faults.append((round, way, problems))
        print("round %d (%s): %s" % (round, way, "; ".join(problems[:5])), flush=True)

print("%d closes (menu, SIGTERM, SIGHUP in turn): check still running at %d of them, send at %d" % (
    rounds, busy["check"], busy["send"]))
print("rounds with a fault: %d" % len(faults))
print("goal met" if not faults else "goal missed")
PY
rounds_pid=$!
# A stop of this script stops the rounds, which stop the program they started.
trap 'kill -TERM "$rounds_pid" 2>/dev/null || true' TERM INT HUP
status=0
# A trap ends the wait early: wait again for the rounds' own end.
while kill -0 "$rounds_pid" 2>/dev/null; do wait "$rounds_pid" || status=$?; done
exit "$status"
